#!/bin/bash
# The main window on a private X server, used as a person would with xdotool, one story a run:
# - workflow: the workflow panel shown, the module's menu, and Workflow mode... turns the workflow off;
#   File > Exit;
# - channels: the workflow off, the channels chosen from their lists and the whole channel in Settings,
#   analysed, and File > Export Table writes what `vantrel analyze` prints of the same recording;
#   File > Exit;
# - data-pad: the recording analysed (its settings opened), the loop view and the haemodynamics table
#   tiled, the table added to the Data Pad, whose Export... writes every column with the numbers
#   vantrel analyze gives;
# - macro: the recording analysed, a macro recorded that makes the ESPVR quadratic, and `vantrel
#   analyze --run` of it prints the table File > Export Table then writes; File > Save Settings gives
#   vantrel analyze the same table;
# - sigterm: SIGTERM while the Settings dialog is open closes the dialog and the window, with status 0.
# Screenshots of each step go to OUT, and each is compared with the same screen drawn headless by
# REPLAY, which writes the same files.
# usage: main_window_test.sh VANTREL REPLAY OUT STORY
set -u
vantrel=$1 replay=$2 out=$3 story=$4
here=$(cd "$(dirname "$0")" && pwd)
sample=$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv
source "$here/desktop_lib.sh"
desktop_start "$out"
main="mouse-occlusion.csv - Vantrel"

# File's dialog TITLE answered with PATH typed over the name it offers, and the file written.
file_dialog_writes() {
    wait_window "$1"
    settle
    [ -n "${3:-}" ] && shot "$3"
    click_still_in "$1" 186 201
    press_still ctrl+a
    type_text "$2"
    press Return
    wait_no_window "$1"
    wait_file "$2"
}
# The recording opened analysed, as the workflow off, Settings and Analyze Channel leave it, the loop
# view and the table tiled.
open_sample_analysed() {
    open_analysed "$main" "$sample"
    views_tiled
}

case $story in
workflow)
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
    step "File > Exit"
    exit_from_menu
    compare_headless "$replay"
    ;;
channels)
    step "open the sample, the workflow off"
    desktop_launch "$vantrel" open
    wait_window "$main"
    settle
    workflow_off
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
    # File > Export Table...: a path typed into the save dialog.
    step "File > Export Table..."
    click 44 51
    click 90 "$file_export_y"
    file_dialog_writes "Export Table" "$out/exported.tsv" 08-export-dialog
    "$vantrel" analyze >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
    cmp -s "$out/exported.tsv" "$out/analyzed.tsv" || {
        diff "$out/exported.tsv" "$out/analyzed.tsv" | head -20
        fail "the exported table differs from vantrel analyze's"
    }
    # File > Exit ends the program with status 0 (the settings analysed, unsaved, discarded).
    step "File > Exit"
    exit_from_menu
    replay_writes "$replay" exported.tsv
    ;;
data-pad)
    step "the recording analysed, the views tiled"
    open_sample_analysed
    shot 07-tiled
    "$vantrel" analyze >"$out/analyzed.tsv" 2>/dev/null || fail "vantrel analyze failed"
    # Add to Data Pad, then View > Data Pad and its Export...: every column of the table (29 with the
    # row titles' 30, past Z) reaches the comma-separated file, with the numbers vantrel analyze gives.
    step "Add to Data Pad, View > Data Pad, Export..."
    click 287 871
    click 119 51
    click 144 170
    shot 09-data-pad
    click 126 155
    file_dialog_writes "Export Data Pad" "$out/data-pad.csv"
    [ "$(awk -F, 'NR == 2 { print NF }' "$out/data-pad.csv")" = 30 ] || fail "the Data Pad's export lost columns"
    agrees_with_analysis , "$out/data-pad.csv" "$out/analyzed.tsv" ||
        fail "the Data Pad's export differs from vantrel analyze"
    # The Data Pad closed by its frame's close box.
    step "the Data Pad closed"
    click 775 129
    exit_from_menu
    replay_writes "$replay" data-pad.csv
    ;;
macro)
    step "the recording analysed, the views tiled"
    open_sample_analysed
    # Macro > Record, the loop view's ESPVR made quadratic, Macro > Stop Recording...: the macro makes
    # `vantrel analyze --run` print the table File > Export Table writes now, byte for byte.
    step "Macro > Record, the ESPVR quadratic, Macro > Stop Recording..."
    click 268 51
    click 285 76
    click 1040 100
    click 1010 137
    click 268 51
    click 300 97
    file_dialog_writes "Save Macro" "$out/recorded.mac"
    grep -q 'SetESPVRegressionType(RegressionType:="Quadratic")' "$out/recorded.mac" ||
        fail "the macro did not record the ESPVR's type"
    step "File > Export Table..."
    click 44 51
    click 90 "$file_export_y"
    file_dialog_writes "Export Table" "$out/exported-quadratic.tsv"
    "$vantrel" analyze --run "$out/recorded.mac" >"$out/analyzed-quadratic.tsv" 2>/dev/null ||
        fail "vantrel analyze refused the recorded macro"
    cmp -s "$out/exported-quadratic.tsv" "$out/analyzed-quadratic.tsv" ||
        fail "the recorded macro gives vantrel analyze another table"
    # File > Save Settings...: the settings the window analysed with give vantrel analyze the same table.
    step "File > Save Settings..."
    click 44 51
    click 90 118
    file_dialog_writes "Save Settings" "$out/saved.vset" 10-save-settings-dialog
    "$vantrel" analyze --settings "$out/saved.vset" >"$out/analyzed-with-settings.tsv" 2>/dev/null ||
        fail "vantrel analyze refused the saved settings"
    cmp -s "$out/exported-quadratic.tsv" "$out/analyzed-with-settings.tsv" ||
        fail "the saved settings give vantrel analyze another table"
    exit_from_menu
    replay_writes "$replay" recorded.mac exported-quadratic.tsv saved.vset
    ;;
sigterm)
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
    ;;
*)
    echo "usage: main_window_test.sh VANTREL REPLAY OUT workflow|channels|data-pad|macro|sigterm" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
