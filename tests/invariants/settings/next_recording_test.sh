#!/bin/bash
# Yesterday's settings on today's recording, on the desktop under a window manager, by clicks and keys
# through xdotool: settings saved with `vantrel analyze --exclude 3-4 --save-settings` on an 8 s mouse
# occlusion, opened with `vantrel open --settings` on a 30 s steady recording of another mouse whose
# columns come as Time, ECG, Pressure, Volume. One box says that the channels were found at other
# numbers and that loops 3-4 belong to the other recording; File > Export Table is what `vantrel
# analyze --settings` prints of the same files: every loop of the 30 s, none left out. File > Exit asks
# to save the settings (the loops were put back), and Discard ends the program.
# usage: next_recording_test.sh VANTREL PVSIM OUT
set -u
vantrel=$1 pvsim=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
desktop=$(cd "$here/../../host/desktop" && pwd)
source "$desktop/desktop_lib.sh"
source "$desktop/day_lib.sh"
day_start "$out"

phase "yesterday's settings and today's recording"
(cd "$out" && "$pvsim" occlusion yesterday seed=1 >/dev/null && "$pvsim" steady today seed=2 duration=30 pressureNoise=0.5 >/dev/null) ||
    fail "pvsim failed"
awk -F, 'BEGIN { OFS = "," } { print $1, $4, $2, $3 }' "$out/today.csv" >"$out/today-ecg-first.csv"
"$vantrel" analyze "$out/yesterday.csv" --exclude 3-4 --save-settings "$out/yesterday.vset" >/dev/null 2>&1 ||
    fail "vantrel analyze --save-settings failed"
"$vantrel" analyze "$out/today-ecg-first.csv" --settings "$out/yesterday.vset" >"$out/analysed.tsv" \
    2>"$out/analysed.txt" || fail "vantrel analyze --settings failed"
grep -q "loops found	249" "$out/analysed.tsv" || fail "vantrel analyze --settings did not find the 249 loops"
for said in "the settings' channels are found by name at other numbers: pressure channel 2, volume channel 3" \
    "the settings leave out loops 3-4 of the recording they were saved with, and this is another recording"; do
    grep -qF "$said" "$out/analysed.txt" || fail "vantrel analyze --settings did not say: $said"
done

phase "vantrel open --settings: one box says what was done"
desktop_launch "$vantrel" open "$out/today-ecg-first.csv" --settings "$out/yesterday.vset"
wait_window "^Open Settings$"
settle
shot 01-settings-of-another-recording
press Return
wait_no_window "^Open Settings$"
export_table() { file_command "$file_export_y" "Export Table" "$1"; }
export_table "$out/exported.tsv"
shot 02-every-loop
same_table "$out/exported.tsv" "$out/analysed.tsv" \
    "the desktop shows another table than vantrel analyze --settings of the same files"

phase "File > Exit asks to save the settings, whose loops were put back; Discard ends the program"
menu "$file_x"
click_last 60 "$file_exit_y"
discard_if_asked
ended_well
echo "1 passed, 0 failed"
