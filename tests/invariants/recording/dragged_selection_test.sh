#!/bin/bash
# Stretches of a generated mouse recording (noise, premature beats, an atrial kick, an ECG) analysed
# from ten places across one beat (or those from FIRST to LAST of them): with --from and --to; and on
# the desktop, under a window manager, each dragged across the chart and analysed by Tarvik > Analyze
# Selection, its File > Export Table written (and the settings of every third saved). Every loop of every stretch is the whole
# recording's loop that starts at the same time, with the same values (but PVA, PE and CE, which
# follow the relations over all the loops of the stretch), or its table names it implausible; none
# of the whole recording's loops within the stretch is missing but its first and last. An export
# whose settings were saved is what `vantrel analyze --settings` prints of them.
# usage: dragged_selection_test.sh VANTREL PVSIM OUT [FIRST LAST]   (places 0 to 9, all by default)
set -u
vantrel=$1 pvsim=$2 out=$3 first=${4:-0} last=${5:-9}
desktop=$(cd "$(dirname "$0")/../../host/desktop" && pwd)
source "$desktop/desktop_lib.sh"
source "$desktop/day_lib.sh"
day_start "$out"
"$pvsim" occlusion "$out/mouse" duration=4 pressureNoise=0.4 volumeNoise=0.3 ecgNoise=0.03 atrialKick=4 \
    ectopicBeat=5 ectopicEvery=9 >/dev/null || fail "pvsim failed"
recording=$out/mouse.csv
"$vantrel" analyze "$recording" >"$out/whole.tsv" 2>/dev/null || fail "vantrel analyze of the whole recording failed"

# The chart shows the whole recording, 4 s, from x = chart_x0 to chart_x1 on the screen (the main
# window at its place under openbox); the pressure strip lies at strip_y.
chart_x0=139 chart_x1=1205 strip_y=210
analyze_y=447 selection=(423 68)
# The beat whose loop starts a third of the way in, and the time of a pixel.
read -r beat_start beat_end < <(awk -F'\t' '$1 ~ /^[0-9]+$/ { t[++n] = $3 }
                                           END { k = int(n / 3); print t[k], t[k + 1] }' "$out/whole.tsv")
pixel_of() {
    awk -v t="$1" -v a="$chart_x0" -v b="$chart_x1" 'BEGIN { printf "%d\n", a + t / 4 * (b - a) + 0.5 }'
}

# The loops of TABLE against the whole recording's: one line each for a loop that is no loop of the
# whole recording, or has other values, and is not named implausible (its column "implausible"
# empty); and for a loop of the whole recording between FROM and TO s missing, but the first and the
# last there.
differences() {
    awk -F'\t' -v from="$2" -v to="$3" '
        FNR == 1 {
            file++
            for (i = 1; i <= NF; i++) {
                relation[i] = $i ~ /^(PVA|PE|CE)( |$)/
                if ($i == "implausible") named = i
            }
            next
        }
        $1 !~ /^[0-9]+$/ { next }
        {
            values = ""; for (i = 4; i < named; i++) if (!relation[i]) values = values "\t" $i
            tick = int($3 * 1000 + 0.5) # 1 kHz
        }
        file == 1 { start[++n] = tick; row[tick] = values; next }
        {
            found = ""
            for (d = -1; d <= 1; d++) if ((tick + d) in row) found = tick + d
            seen[found] = 1
            if (found == "" && $named == "") print "loop " $1 " at " $3 " s: no loop of the whole recording starts there"
            else if (found != "" && row[found] != values && $named == "")
                print "loop " $1 " at " $3 " s: other values than the whole recording'"'"'s loop at tick " found
        }
        END {
            for (i = 1; i < n; i++) if (start[i] >= from * 1000 && start[i + 1] <= to * 1000) inside[++m] = start[i]
            for (i = 2; i < m; i++) if (!(inside[i] in seen)) print "the whole recording'"'"'s loop at tick " inside[i] " is missing"
        }' "$out/whole.tsv" "$1"
}
check() { # TABLE FROM TO WHAT
    local found
    found=$(differences "$1" "$2" "$3")
    [ -z "$found" ] || {
        echo "$found"
        fail "$4: a loop is not the whole recording's"
    }
}

phase "stretches from across a beat, with --from and --to"
for k in $(seq "$first" "$last"); do
    from=$(awk -v a="$beat_start" -v b="$beat_end" -v k=$k 'BEGIN { printf "%.3f\n", a + (b - a) * k / 10 }')
    to=$(awk -v f="$from" 'BEGIN { printf "%.3f\n", f + 1.7 }')
    "$vantrel" analyze "$recording" --from "$from" --to "$to" >"$out/stretch-$k.tsv" 2>/dev/null
    status=$?
    [ $status = 0 ] || [ $status = 4 ] || fail "vantrel analyze --from $from --to $to ended with status $status"
    check "$out/stretch-$k.tsv" "$from" "$to" "--from $from --to $to"
done

phase "stretches dragged from across a beat on the desktop"
desktop_launch "$vantrel" open "$recording"
wait_window "mouse.csv - Vantrel"
settle
workflow_off
settings_with "${selection[@]}"
x0=$(pixel_of "$beat_start") x1=$(pixel_of "$beat_end")
for k in $(seq "$first" "$last"); do
    x=$((x0 + (x1 - x0) * k / 10))
    step "the stretch dragged from x = $x"
    drag "$x" "$strip_y" $((x + 600)) "$strip_y"
    menu "$tarvik_x"
    click 218 "$analyze_y"
    [ "$k" = "$first" ] && shot 01-first-stretch-analysed
    file_command "$file_export_y" "Export Table" "$out/dragged-$k.tsv"
    # The settings of every third stretch, for the command line.
    [ $((k % 3)) = 0 ] && file_command "$file_save_settings_y" "Save Settings" "$out/dragged-$k.vset"
done
shot 02-last-stretch-analysed
menu "$file_x"
click_last 60 "$file_exit_y"
discard_if_asked
wait_exit

for k in $(seq "$first" "$last"); do
    step "the stretch dragged $k against the whole recording and the command line"
    if [ -f "$out/dragged-$k.vset" ]; then
        "$vantrel" analyze "$recording" --settings "$out/dragged-$k.vset" >"$out/dragged-cli-$k.tsv" 2>/dev/null
        same_table "$out/dragged-$k.tsv" "$out/dragged-cli-$k.tsv" \
            "the desktop's table of the stretch dragged differs from vantrel analyze --settings"
    fi
    # Between its first loop and its last, no loop of the whole recording is missing.
    read -r from to < <(awk -F'\t' '$1 ~ /^[0-9]+$/ { if (!f) f = $3; t = $3 } END { print f, t }' "$out/dragged-$k.tsv")
    check "$out/dragged-$k.tsv" "$from" "$to" "the stretch dragged $k"
done
echo "1 passed, 0 failed"
