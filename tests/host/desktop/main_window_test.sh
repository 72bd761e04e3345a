#!/bin/bash
# The main window on a private X server, used as a person would with xdotool: show the workflow
# panel, turn the workflow off, choose the channels from their lists and the whole channel in
# Settings, analyse, open the loop view and the haemodynamics table, tile, export the table through File > Export Table and compare it
# with `vantrel analyze` of the same recording; add it to the Data Pad and export that; record a macro that makes the ESPVR quadratic and replay it
# with `vantrel analyze --run`; save the settings; then File > Exit. A second run
# ends on SIGTERM while a dialog is open. Screenshots of each step go to OUT.
# Each screenshot of the first run is compared with the same screen drawn headless by REPLAY.
# usage: main_window_test.sh VANTREL REPLAY OUT
set -u
vantrel=$1 replay=$2 out=$3
source "$(dirname "$0")/desktop_lib.sh"
desktop_start "$out"
main="mouse-occlusion.csv - Vantrel"

step "open the sample"
desktop_launch "$vantrel" open
wait_window "$main"
settle
shot 01-opened
# Tarvik > Workflow: the workflow panel docked at the right.
step "Tarvik > Workflow"
click 173 51
click 190 75
shot 02-workflow-panel
# The module's menu, then Workflow mode...: the workflow off, every command offered.
step "Tarvik > Workflow mode..."
click 173 51
shot 03-module-menu
click 218 476
wait_window "Tarvik Workflow Mode"
settle
shot 04-workflow-mode
click_in "Tarvik Workflow Mode" 18 98
click_in "Tarvik Workflow Mode" 219 141
wait_no_window "Tarvik Workflow Mode"
settle
# Settings...: the whole channel, OK.
step "Tarvik > Settings..."
click 173 51
click 197 104
wait_window "Tarvik Settings"
settle
shot 05-settings
# The channels chosen from their lists: a click on a field opens its list under it, a click on an
# item chooses it and closes the list. ECG as the volume first, then Volume again.
click_in "Tarvik Settings" 249 43
shot 05-settings-pressure-list
click_in "Tarvik Settings" 171 63
click_in "Tarvik Settings" 360 72
shot 05-settings-volume-list
click_in "Tarvik Settings" 171 124
shot 05-settings-ecg-as-volume
click_in "Tarvik Settings" 360 72
click_in "Tarvik Settings" 171 108
shot 05-settings-channels-chosen
click_in "Tarvik Settings" 423 41
click_in "Tarvik Settings" 533 513
wait_no_window "Tarvik Settings"
settle
# Analyze Channel: the loop markers on the pressure strip.
step "Tarvik > Analyze Channel"
click 173 51
click 218 447
shot 06-analysed
# The loop view and the haemodynamics table, tiled with the chart.
step "the views, tiled"
click 173 51
click 200 133
click 173 51
click 220 177
click 229 51
click 235 75
shot 07-tiled
# File > Export Table...: a path typed into the save dialog.
step "File > Export Table..."
click 44 51
click 90 "$file_export_y"
wait_window "Export Table"
settle
shot 08-export-dialog
click_still_in "Export Table" 186 201
type_text "$out/exported.tsv"
press Return
wait_no_window "Export Table"
wait_file "$out/exported.tsv"
"$vantrel" analyze >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
cmp -s "$out/exported.tsv" "$out/analyzed.tsv" || {
    diff "$out/exported.tsv" "$out/analyzed.tsv" | head -20
    fail "the exported table differs from vantrel analyze's"
}
# Add to Data Pad, then View > Data Pad and its Export...: every column of the table (29 with the
# row titles' 30, past Z) reaches the comma-separated file, with the numbers vantrel analyze gives.
click 287 871
click 119 51
click 144 170
shot 09-data-pad
click 126 155
wait_window "Export Data Pad"
settle
click_still_in "Export Data Pad" 186 201
type_text "$out/data-pad.csv"
press Return
wait_no_window "Export Data Pad"
wait_file "$out/data-pad.csv"
[ "$(awk -F, 'NR == 2 { print NF }' "$out/data-pad.csv")" = 30 ] || fail "the Data Pad's export lost columns"
agrees_with_analysis , "$out/data-pad.csv" "$out/analyzed.tsv" || fail "the Data Pad's export differs from vantrel analyze"
# The Data Pad closed by its frame's close box.
click 775 129
# Macro > Record, the loop view's ESPVR made quadratic, Macro > Stop Recording...: the macro makes
# `vantrel analyze --run` print the table File > Export Table writes now, byte for byte.
click 268 51
click 285 76
click 1040 100
click 1010 137
click 268 51
click 300 97
wait_window "Save Macro"
settle
click_still_in "Save Macro" 186 201
type_text "$out/recorded.mac"
press Return
wait_no_window "Save Macro"
wait_file "$out/recorded.mac"
grep -q 'SetESPVRegressionType(RegressionType:="Quadratic")' "$out/recorded.mac" ||
    fail "the macro did not record the ESPVR's type"
click 44 51
click 90 "$file_export_y"
wait_window "Export Table"
settle
click_still_in "Export Table" 186 201
type_text "$out/exported-quadratic.tsv"
press Return
wait_no_window "Export Table"
wait_file "$out/exported-quadratic.tsv"
"$vantrel" analyze --run "$out/recorded.mac" >"$out/analyzed-quadratic.tsv" 2>/dev/null ||
    fail "vantrel analyze refused the recorded macro"
cmp -s "$out/exported-quadratic.tsv" "$out/analyzed-quadratic.tsv" ||
    fail "the recorded macro gives vantrel analyze another table"
# File > Save Settings...: the settings the window analysed with give vantrel analyze the same table.
step "File > Save Settings..."
click 44 51
click 90 118
wait_window "Save Settings"
settle
shot 10-save-settings-dialog
click_still_in "Save Settings" 186 201
type_text "$out/saved.vset"
press Return
wait_no_window "Save Settings"
wait_file "$out/saved.vset"
"$vantrel" analyze --settings "$out/saved.vset" >"$out/analyzed-with-settings.tsv" 2>/dev/null ||
    fail "vantrel analyze refused the saved settings"
cmp -s "$out/exported-quadratic.tsv" "$out/analyzed-with-settings.tsv" ||
    fail "the saved settings give vantrel analyze another table"
# File > Exit ends the program with status 0.
step "File > Exit"
click 44 51
click_last 60 "$file_exit_y"
wait_exit
[ "$app_status" = 0 ] || {
    cat "$desktop_out/stderr.txt"
    fail "vantrel open ended with status $app_status after File > Exit"
}
# The same input on a headless screen: the same screens, and the same files written.
step "the same input replayed headless"
mv "$out/exported.tsv" "$out/exported-on-screen.tsv"
mv "$out/saved.vset" "$out/saved-on-screen.vset"
mv "$out/data-pad.csv" "$out/data-pad-on-screen.csv"
mv "$out/recorded.mac" "$out/recorded-on-screen.mac"
mv "$out/exported-quadratic.tsv" "$out/exported-quadratic-on-screen.tsv"
compare_headless "$replay"
cmp -s "$out/exported.tsv" "$out/exported-on-screen.tsv" || fail "the headless replay exported another table"
cmp -s "$out/saved.vset" "$out/saved-on-screen.vset" || fail "the headless replay saved other settings"
cmp -s "$out/data-pad.csv" "$out/data-pad-on-screen.csv" || fail "the headless replay exported another Data Pad"
cmp -s "$out/recorded.mac" "$out/recorded-on-screen.mac" || fail "the headless replay recorded another macro"
cmp -s "$out/exported-quadratic.tsv" "$out/exported-quadratic-on-screen.tsv" ||
    fail "the headless replay exported another table after the macro"

# SIGTERM while the Settings dialog is open closes the dialog and the window, with status 0.
step "SIGTERM under the Settings dialog"
desktop_launch "$vantrel" open
wait_window "$main"
settle
click 173 51
click 197 104
wait_window "Tarvik Settings"
settle
kill -TERM "$app"
wait_exit
[ "$app_status" = 0 ] || {
    cat "$desktop_out/stderr.txt"
    fail "vantrel open ended with status $app_status on SIGTERM"
}
echo "1 passed, 0 failed"
