#!/bin/bash
# Sampling on the desktop, used with xdotool as a person would, one story a run:
# - sampled: `vantrel open --device` with the simulated catheter, the workflow off, the whole channel in
#   Settings and Tarvik > Analyze while sampling on; File > Start Sampling, File > Occlusion once the
#   loop view lists a few loops, File > Stop Sampling once it lists more: the loop view and the table
#   follow the loops as they come. File > Export Table then writes the table of the loops found while
#   sampling, File > Save Recording As the recording, and `vantrel analyze` of the saved recording
#   prints the same table;
# - closing: a recording analysed, File > Close asks whether to save the settings: Cancel keeps the
#   recording open, Save asks for the settings file and writes it (`vantrel analyze --settings` prints
#   the table the recording gives), and the window is empty;
# - new-recording: File > Sampling... with its default, the catheter: a new recording, sampled until
#   the chart shows it, and File > Exit asks: Discard ends the program.
# Every wait is on what the program shows: the File menu open, the loops listed, the chart drawn.
# Screenshots of each step go to OUT.
# usage: sampling_session_test.sh VANTREL OUT STORY
set -u
vantrel=$1 out=$2 story=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
desktop_start "$out"

menu_y=51 file_x=44 tarvik_x=173
online_y=373
# In the prompt "Save Changes": Save, Discard, Cancel; in the Sampling dialog: OK.
save=(167 86) discard=(248 86) cancel=(331 86) sampling_ok=(244 269)
main="Simulated catheter \\(mouse, 500 bpm\\) - Vantrel"
prompt="Save Changes"

menu() { click "$1" "$menu_y"; }
# A File menu item while the device samples: the screen never holds still then. The item is clicked
# once the menu shows (its grey over the chart's left edge).
file_item_while_sampling() {
    act click "$file_x" "$menu_y"
    xdo mousemove "$file_x" "$menu_y" click 1
    wait_pixel 150 300 C0C0C0 "the File menu shown while sampling"
    act click 90 "$1"
    xdo mousemove 90 "$1" click 1
    wait_pixel 150 300 '!C0C0C0' "the File menu gone after its item"
}
# The loop view's list (tiled at the top right) holds loop N: its check box is drawn.
list_item_y() { echo $((120 + ($1 - 1) * 16)); }
wait_listed() {
    wait_pixel 628 "$(list_item_y "$1")" 000000 "loop $1 in the loop view's list while sampling"
}

case $story in
sampled)
    desktop_launch "$vantrel" open --device catheter:noise=0.2
    wait_window "$main"
    settle
    shot 01-device-opened
    step "Analyze while sampling, the views tiled"
    workflow_off
    analyse_whole_channel
    menu "$tarvik_x"
    click 218 "$online_y"
    views_tiled
    pixel_at 628 "$(list_item_y 1)"
    [ "$pixel" = FFFFFF ] || fail "the loop view lists a loop before sampling (#$pixel)"

    # Sampling, the occlusion switched on once four loops are listed, stopped once twelve are.
    step "File > Start Sampling, File > Occlusion, File > Stop Sampling"
    file_item_while_sampling "$file_start_y"
    wait_listed 4
    file_item_while_sampling "$file_occlusion_y"
    shot 02-sampling
    wait_listed 12
    file_item_while_sampling "$file_start_y"
    settle
    shot 03-stopped

    step "File > Export Table..., File > Save Recording As..."
    menu "$file_x"
    click 90 "$file_export_y"
    answer_file_dialog "Export Table" "$out/online.tsv"
    wait_file "$out/online.tsv"
    menu "$file_x"
    click 90 "$file_save_recording_y"
    answer_file_dialog "Save Recording As" "$out/sampled.csv"
    wait_file "$out/sampled.csv"
    wait_window "sampled.csv - Vantrel"
    "$vantrel" analyze "$out/sampled.csv" >"$out/offline.tsv" 2>"$out/offline-stderr.txt"
    status=$?
    [ "$status" = 0 ] || [ "$status" = 4 ] || fail "vantrel analyze of the saved recording ended with status $status"
    loops=$(awk -F'\t' '$1 ~ /^[0-9]+$/' "$out/online.tsv" | wc -l)
    [ "$loops" -ge 10 ] || fail "only $loops loops were found while sampling"
    cmp -s "$out/online.tsv" "$out/offline.tsv" || {
        diff "$out/online.tsv" "$out/offline.tsv" | head -20
        fail "the loops found while sampling differ from those of the saved recording analysed again"
    }
    exit_from_menu
    ;;
closing)
    # A recording of the catheter's kind, analysed: its settings are not saved.
    recording=$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv
    "$vantrel" analyze "$recording" >"$out/offline.tsv" 2>/dev/null || fail "vantrel analyze failed"
    desktop_launch "$vantrel" open "$recording"
    wait_window "mouse-occlusion.csv - Vantrel"
    settle
    workflow_off
    analyse_whole_channel
    # File > Close with the settings not saved asks: Cancel keeps the recording open; Save asks for the
    # settings file, writes it and closes the recording.
    close_recording() {
        menu "$file_x"
        click 90 "$file_close_y"
        wait_window "$prompt"
        settle
    }
    step "File > Close, Cancel"
    close_recording
    shot 04-save-changes
    click_in "$prompt" "${cancel[@]}"
    wait_no_window "$prompt"
    window_exists "mouse-occlusion.csv - Vantrel" || fail "Cancel closed the recording"
    step "File > Close, Save"
    close_recording
    click_in "$prompt" "${save[@]}"
    answer_file_dialog "Save Settings" "$out/closed.vset"
    wait_window "^Vantrel$"
    wait_file "$out/closed.vset"
    "$vantrel" analyze "$recording" --settings "$out/closed.vset" >"$out/with-settings.tsv" 2>/dev/null
    cmp -s "$out/with-settings.tsv" "$out/offline.tsv" || fail "the settings saved on closing give another table"
    exit_from_menu
    ;;
new-recording)
    desktop_launch "$vantrel" open
    wait_window "mouse-occlusion.csv - Vantrel"
    settle
    # File > Sampling... with its default, the catheter: a new recording; sampled until the chart has
    # drawn it a few times, and File > Exit asks again: Discard ends the program.
    step "File > Sampling..., OK"
    menu "$file_x"
    click 90 "$file_sampling_y"
    discard_if_asked "^Sampling$"
    wait_window "^Sampling$"
    settle
    shot 05-sampling-dialog
    click_in "^Sampling$" "${sampling_ok[@]}"
    wait_window "$main"
    settle
    step "sampled"
    file_item_while_sampling "$file_start_y"
    screen_hash
    desktop_last_screen=$screen screen_changes=0
    poll screen_changed 3 || fail "the chart did not grow while sampling, after ${poll_seconds} s"
    file_item_while_sampling "$file_start_y"
    settle
    step "File > Exit, Discard"
    menu "$file_x"
    click 60 "$file_exit_y"
    wait_window "$prompt"
    settle
    click_in "$prompt" "${discard[@]}"
    wait_exit
    [ "$app_status" = 0 ] || {
        tail -40 "$out/stderr.txt"
        fail "vantrel open ended with status $app_status"
    }
    ;;
*)
    echo "usage: sampling_session_test.sh VANTREL OUT sampled|closing|new-recording" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
