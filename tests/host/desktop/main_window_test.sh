#!/bin/bash
# The main window on a private X server, used as a person would with xdotool: turn the workflow off,
# choose the whole channel in Settings, analyse, open the loop view and the haemodynamics table,
# tile, export the table through File > Export Table and compare it with `vantrel analyze` of the
# same recording; then File > Exit. Screenshots of each step go to OUT.
# usage: main_window_test.sh VANTREL OUT
set -u
vantrel=$1 out=$2
for tool in Xvfb xdotool import; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out"
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -t 20 number <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number
app=
finish() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
}
trap finish EXIT

# Waits until the window shows, then for each step: act, wait for the window to settle, screenshot.
wait_for_window() {
    for _ in $(seq 1 100); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    echo "no window named '$1'"; exit 1
}
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1.5}"; }
shot() { import -window root "$out/$1.png"; }
fail() { echo "FAILED: $1"; exit 1; }

"$vantrel" open >"$out/stdout.txt" 2>"$out/stderr.txt" &
app=$!
wait_for_window "mouse-occlusion.csv - Vantrel"
sleep 3
shot 01-opened
# The module's menu, then Workflow mode...: the workflow off, every command offered.
click 173 51; shot 02-module-menu
click 218 476 2; shot 03-workflow-mode
click 457 539 0.5; click 692 582
# Settings...: the whole channel, OK.
click 173 51; click 197 104 3; shot 04-settings
click 745 294 0.5; click 874 766 2
# Analyze Channel: the loop markers on the pressure strip.
click 173 51; click 218 447 5; shot 05-analysed
# The loop view and the haemodynamics table, tiled with the chart.
click 173 51; click 200 133 3
click 173 51; click 220 177 3
click 229 51; click 235 75 3; shot 06-tiled
# File > Export Table...: a path typed into the save dialog.
click 44 51; click 90 141 2; shot 07-export-dialog
click 629 584 0.5
xdotool type --delay 20 "$out/exported.tsv"
xdotool key Return
sleep 3
[ -f "$out/exported.tsv" ] || fail "File > Export Table wrote no file"
"$vantrel" analyze >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
cmp -s "$out/exported.tsv" "$out/analyzed.tsv" || {
    diff "$out/exported.tsv" "$out/analyzed.tsv" | head -20
    fail "the exported table differs from vantrel analyze's"
}
# File > Save Settings...: the settings the window analysed with give vantrel analyze the same table.
click 44 51; click 90 118 2; shot 08-save-settings-dialog
click 629 584 0.5
xdotool type --delay 20 "$out/saved.vset"
xdotool key Return
sleep 3
[ -f "$out/saved.vset" ] || fail "File > Save Settings wrote no file"
"$vantrel" analyze --settings "$out/saved.vset" >"$out/analyzed-with-settings.tsv" 2>/dev/null ||
    fail "vantrel analyze refused the saved settings"
cmp -s "$out/exported.tsv" "$out/analyzed-with-settings.tsv" ||
    fail "the saved settings give vantrel analyze another table"
# File > Exit ends the program with status 0.
click 44 51; click 60 198 2
for _ in $(seq 1 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$app" 2>/dev/null && fail "File > Exit left the program running"
wait "$app"; status=$?
app=
[ "$status" = 0 ] || { cat "$out/stderr.txt"; fail "vantrel open ended with status $status"; }
echo "1 passed, 0 failed"
