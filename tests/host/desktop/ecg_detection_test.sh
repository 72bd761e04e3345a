#!/bin/bash
# End-diastole from the ECG in the main window, on a private X server, used with xdotool as a person
# would, one story a run:
# - artefacts: a generated rat occlusion whose ECG wanders and carries bursts of gradient artefact twice
#   its R waves, and a premature beat. Settings lists the ECG's R waves by the channel's name; Find
#   from ECG signal, OK and Analyze Channel find every loop, the chart marks the loops that look
#   implausible as `vantrel analyze --ecg` names them (and the status line names them), File > Export
#   Table writes what it prints, and Settings opens again without a complaint;
# - bursts: that recording analysed from its ECG, then a mouse whose ECG has bursts of artefact over
#   some R waves opened: Settings' OK analyses it, and the loops of those R waves are named "R wave
#   uncertain" on the chart and in the table, as by the command line;
# - flat: the mouse analysed from its ECG, then a recording whose ECG lead was off (a flat line)
#   opened: it analyses to no loops, the chart marks none, and the status line says why.
# Screenshots of each step go to OUT, each compared with the same screen drawn headless by REPLAY.
# With openbox, the same under that window manager (as a user's desktop runs it), without the
# headless comparison.
# usage: ecg_detection_test.sh VANTREL REPLAY PVSIM OUT STORY [openbox]
set -u
vantrel=$1 replay=$2 pvsim=$3 out=$4 story=$5 manager=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
if [ "$manager" = openbox ]; then
    source "$here/day_lib.sh"
    day_start "$out"
else
    desktop_start "$out"
fi

# A beat of the rat preset is 171 samples at 1000 Hz: the artefacts lie in the middle of every third
# beat's diastole, the lead's baseline wanders by half an R wave, and beat 20 comes early.
"$pvsim" rat-occlusion "$out/ecg-artefacts" ecgNoise=0.03 ecgWander=0.5 ecgArtefactTime=0.1255 \
    ecgArtefactEvery=0.513 ecgArtefactHeight=2 ectopicBeat=20 >/dev/null || fail "pvsim failed"
# Bursts of gradient artefact over five R waves of a mouse whose ECG is noisy.
"$pvsim" occlusion "$out/ecg-bursts" ecgNoise=0.05 ecgArtefactTime=0.5 ecgArtefactHeight=2 \
    ecgArtefactDuration=0.05 ecgArtefactFrequency=200 ecgArtefactEvery=0.9 seed=7 >/dev/null || fail "pvsim failed"
# The rat with the ECG lead off: a flat line.
awk -F, -v OFS=, 'NR > 1 { $4 = "0.000" } 1' "$out/ecg-artefacts.csv" >"$out/ecg-off.csv"

menu_y=51 file_x=44 tarvik_x=173
settings_y=104 analyze_y=447 export_y=$file_export_y open_recording_y=75
# In the Settings dialog: Whole channel, Find from ECG signal, its list of R-wave channels, OK.
whole_channel=(423 41) from_ecg=(28 415) ecg_list=(230 444) settings_ok=(533 513)

menu() { click "$1" "$menu_y"; }
# The share of a screenshot's pixels in the shade of the chart's implausible loops.
marked_share() {
    convert "$out/$1.png" -alpha off -fill black +opaque "#FFE2CC" -fill white -opaque "#FFE2CC" \
        -format "%[fx:mean]" info:
}
open_settings() {
    menu "$tarvik_x"
    click 197 "$settings_y"
    wait_window "Tarvik Settings"
    settle
}
analyze_channel() {
    menu "$tarvik_x"
    click 218 "$analyze_y"
}
export_table() {
    menu "$file_x"
    click 90 "$export_y"
    answer_file_dialog "Export Table" "$1"
    wait_file "$1"
}
# Screenshot NAME shades more than SHARE of itself as implausible, and File > Export Table to
# EXPORTED writes what vantrel analyze --ecg 3 printed into PRINTED.
shaded_as_printed() { # NAME SHARE EXPORTED PRINTED
    shot "$1"
    awk -v share="$(marked_share "$1")" -v least="$2" 'BEGIN { exit !(share > least) }' ||
        fail "$1: the chart does not mark the loops vantrel analyze names implausible"
    export_table "$3"
    cmp -s "$3" "$4" || {
        diff "$3" "$4" | head -20
        fail "$1: the exported table differs from vantrel analyze --ecg 3's"
    }
}

# The recording opened analysed from its ECG (its settings made by vantrel analyze --ecg 3), then the
# recording NAME opened through File > Open Recording and analysed from its ECG by Settings' OK.
open_after_an_analysis() { # RECORDING NAME
    open_analysed "$(basename "$1") - Vantrel" "$1" --ecg 3
    step "$2 opened after an analysis, analysed from its ECG"
    menu "$file_x"
    click 90 "$open_recording_y"
    answer_file_dialog "Open Recording" "$out/$2"
    discard_if_asked "$2 - Vantrel"
    wait_window "$2 - Vantrel"
    settle
    open_settings
    click_still_in "Tarvik Settings" "${whole_channel[@]}"
    click_in "Tarvik Settings" "${from_ecg[@]}"
    click_in "Tarvik Settings" "${settings_ok[@]}"
    wait_no_window "Tarvik Settings"
    settle
}

case $story in
artefacts)
    recording=$out/ecg-artefacts.csv
    "$vantrel" analyze "$recording" --ecg 3 >"$out/analyzed.tsv" 2>"$out/analyzed.err" || {
        cat "$out/analyzed.err"
        fail "vantrel analyze --ecg 3 failed"
    }
    open_arguments=("$recording")
    desktop_launch "$vantrel" open "$recording"
    wait_window "ecg-artefacts.csv - Vantrel"
    settle
    step "Settings: Find from ECG signal, the ECG's R waves"
    workflow_off
    # Settings: the whole channel, Find from ECG signal; its list names the ECG channel's R waves.
    open_settings
    click_still_in "Tarvik Settings" "${whole_channel[@]}"
    click_in "Tarvik Settings" "${from_ecg[@]}"
    click_in "Tarvik Settings" "${ecg_list[@]}"
    shot 01-settings-ecg-list
    press Escape
    shot 02-settings-from-ecg
    click_in "Tarvik Settings" "${settings_ok[@]}"
    wait_no_window "Tarvik Settings"
    settle
    step "Analyze Channel"
    analyze_channel
    # The premature beat's loops are shaded on the chart (a band across every strip).
    shaded_as_printed 03-analysed-from-ecg 0.01 "$out/exported.tsv" "$out/analyzed.tsv"
    loops=$(grep -c '^[0-9]' "$out/exported.tsv")
    beats=$(grep -c '^[0-9]' "$out/ecg-artefacts.truth.tsv")
    [ "$loops" -ge $((beats - 2)) ] || fail "the R waves opened $loops loops of $beats beats"
    grep -q 'look.* implausible' "$out/analyzed.err" || fail "vantrel analyze --ecg 3 names no implausible loop"
    step "Settings opened again"
    # Settings opens again on the ECG's R waves, with no complaint about the loop formula.
    open_settings
    window_exists "Invalid" && fail "Settings complained when it opened again"
    shot 04-settings-again
    click_in "Tarvik Settings" "${settings_ok[@]}"
    wait_no_window "Tarvik Settings"
    settle
    written=exported.tsv
    ;;
bursts)
    # Their loops open at their beats, named "R wave uncertain" in the exported table and the warning as
    # by vantrel analyze --ecg 3, and shaded on the chart.
    "$vantrel" analyze "$out/ecg-bursts.csv" --ecg 3 >"$out/bursts-analyzed.tsv" 2>"$out/bursts-analyzed.err" || {
        cat "$out/bursts-analyzed.err"
        fail "vantrel analyze --ecg 3 failed on the bursts"
    }
    [ "$(awk -F'\t' 'index($NF, "R wave uncertain: ") == 1 { printf "%s ", $1 }' "$out/bursts-analyzed.tsv")" = "5 20 35 50 65 " ] ||
        fail "vantrel analyze --ecg 3 names other loops than the bursts' R wave uncertain"
    grep -q 'loops 5, 20, 35, 50, 65 look implausible (R wave uncertain: 5,20,35,50,65)' "$out/bursts-analyzed.err" ||
        fail "the warning does not name the bursts' loops"
    open_after_an_analysis "$out/ecg-artefacts.csv" ecg-bursts.csv
    # Settings' OK analyses the recording opened after an analysis (Analyze Channel is greyed).
    shaded_as_printed 05-bursts-from-ecg 0.005 "$out/bursts-exported.tsv" "$out/bursts-analyzed.tsv"
    written=bursts-exported.tsv
    ;;
flat)
    # A flat ECG: no R waves, no loops, and the status line says why.
    open_after_an_analysis "$out/ecg-bursts.csv" ecg-off.csv
    shot 06-no-r-waves
    awk -v share="$(marked_share 06-no-r-waves)" 'BEGIN { exit !(share == 0) }' ||
        fail "the chart still marks loops of the recording closed"
    written=
    ;;
*)
    echo "usage: ecg_detection_test.sh VANTREL REPLAY PVSIM OUT artefacts|bursts|flat [openbox]" >&2
    exit 2
    ;;
esac

exit_from_menu
if [ "$manager" = openbox ]; then
    echo "1 passed, 0 failed"
    exit 0
fi
# The replay exports the table again: where none is there yet, as on the screen.
replay_writes "$replay" $written
echo "1 passed, 0 failed"
