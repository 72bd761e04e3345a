#!/bin/bash
# Sampling on the desktop, used with xdotool as a person would: `vantrel open --device` with the
# simulated catheter, the workflow off, the whole channel in Settings and Tarvik > Analyze while
# sampling on; File > Start Sampling, File > Occlusion midway, File > Stop Sampling; the loop view and the table follow
# the loops as they come. File > Export Table then writes the table of the loops found while
# sampling, File > Save Recording As the recording, and `vantrel analyze` of the saved recording
# prints the same table. File > Close asks whether to save the settings: Cancel keeps the
# recording open, Save asks for the settings file and writes it, and once saved Close asks nothing;
# the next device, asked again, is Discarded. Screenshots of each step go to OUT.
# usage: sampling_session_test.sh VANTREL OUT
set -u
vantrel=$1 out=$2
source "$(dirname "$0")/desktop_lib.sh"
desktop_start "$out"

menu_y=51 file_x=44 tarvik_x=173 window_x=229
tile_y=75 loop_view_y=133 table_y=177 online_y=373
export_y=$file_export_y sampling_y=$file_sampling_y start_y=$file_start_y occlusion_y=$file_occlusion_y
save_recording_y=$file_save_recording_y close_y=$file_close_y exit_y=$file_exit_y
# In the prompt "Save Changes": Save, Discard, Cancel; in the Sampling dialog: OK.
save=(167 86) discard=(248 86) cancel=(331 86) sampling_ok=(244 269)
main="Simulated catheter \\(mouse, 500 bpm\\) - Vantrel"

menu() { click "$1" "$menu_y"; }
# A File menu item while the device samples: the screen never holds still then.
file_item_while_sampling() {
    act click "$file_x" "$menu_y"
    xdotool mousemove "$file_x" "$menu_y" click 1
    sleep 0.5
    act click 90 "$1"
    xdotool mousemove 90 "$1" click 1
}

desktop_launch "$vantrel" open --device catheter:noise=0.2
wait_window "$main"
settle
shot 01-device-opened
workflow_off
analyse_whole_channel
menu "$tarvik_x"
click 218 "$online_y"
menu "$tarvik_x"
click 200 "$loop_view_y"
menu "$tarvik_x"
click 220 "$table_y"
menu "$window_x"
click 235 "$tile_y"

# Four seconds of sampling, the occlusion switched on after one and a half.
file_item_while_sampling "$start_y"
sleep 1.5
file_item_while_sampling "$occlusion_y"
sleep 1
shot 02-sampling
sleep 1.5
file_item_while_sampling "$start_y"
settle
shot 03-stopped

menu "$file_x"
click 90 "$export_y"
answer_file_dialog "Export Table" "$out/online.tsv"
wait_file "$out/online.tsv"
menu "$file_x"
click 90 "$save_recording_y"
answer_file_dialog "Save Recording As" "$out/sampled.csv"
wait_file "$out/sampled.csv"
wait_window "sampled.csv - Vantrel"
"$vantrel" analyze "$out/sampled.csv" >"$out/offline.tsv" 2>"$out/offline-stderr.txt"
status=$?
[ "$status" = 0 ] || [ "$status" = 4 ] || fail "vantrel analyze of the saved recording ended with status $status"
loops=$(awk -F'\t' '$1 ~ /^[0-9]+$/' "$out/online.tsv" | wc -l)
# About 33 beats in four seconds; a loaded machine's program drops the samples it cannot take in time
# (the status line counts them), and its recording holds fewer.
[ "$loops" -ge 10 ] || fail "only $loops loops were found while sampling"
cmp -s "$out/online.tsv" "$out/offline.tsv" || {
    diff "$out/online.tsv" "$out/offline.tsv" | head -20
    fail "the loops found while sampling differ from those of the saved recording analysed again"
}

# File > Close with the settings not saved asks: Cancel keeps the recording open; Save asks for the
# settings file, writes it and closes the recording.
prompt="Save Changes"
close_recording() {
    menu "$file_x"
    click 90 "$close_y"
    wait_window "$prompt"
    settle
}
close_recording
shot 04-save-changes
click_in "$prompt" "${cancel[@]}"
wait_no_window "$prompt"
window_exists "sampled.csv - Vantrel" || fail "Cancel closed the recording"
close_recording
click_in "$prompt" "${save[@]}"
answer_file_dialog "Save Settings" "$out/sampled.vset"
wait_window "^Vantrel$"
wait_file "$out/sampled.vset"
"$vantrel" analyze "$out/sampled.csv" --settings "$out/sampled.vset" >"$out/with-settings.tsv" 2>/dev/null
cmp -s "$out/with-settings.tsv" "$out/offline.tsv" || fail "the settings saved on closing give another table"

# File > Sampling... with its default, the catheter: a new recording; half a second sampled, and
# File > Exit asks again: Discard ends the program.
menu "$file_x"
click 90 "$sampling_y"
wait_window "^Sampling$"
settle
shot 05-sampling-dialog
click_in "^Sampling$" "${sampling_ok[@]}"
wait_window "$main"
settle
file_item_while_sampling "$start_y"
sleep 0.5
file_item_while_sampling "$start_y"
settle
menu "$file_x"
click 60 "$exit_y"
wait_window "$prompt"
settle
click_in "$prompt" "${discard[@]}"
wait_exit
[ "$app_status" = 0 ] || {
    tail -40 "$out/stderr.txt"
    fail "vantrel open ended with status $app_status"
}
echo "1 passed, 0 failed"
