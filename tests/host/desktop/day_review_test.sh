#!/bin/bash
# A physiologist's afternoon on the desktop, under a window manager, by clicks and keys through xdotool,
# with yesterday's settings, which keep loops 3 and 4 unchecked, opened with `vantrel open --settings`;
# one story a run:
# - yesterday: the loop view and the table opened, and File > Export Table is what `vantrel analyze
#   --settings` prints of the same file, those loops left out; File > Exit asks nothing;
# - unit: Channel Settings... on the volume strip, recorded in uL: the points typed in the units the
#   dialog shows (recorded 1 uL shown as 2 uL) double every volume exported;
# - full-disk: that change made, File > Save Settings... onto a full disk says why and keeps nothing:
#   File > Exit asks, its Save fails again and the program stays open; the next File > Exit asks
#   again, and Discard ends it.
# usage: day_review_test.sh VANTREL OUT STORY
set -u
vantrel=$1 out=$2 story=$3
here=$(cd "$(dirname "$0")" && pwd)
sample=$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv
source "$here/desktop_lib.sh"
source "$here/day_lib.sh"
day_start "$out"

export_table() { file_command "$file_export_y" "Export Table" "$1"; }

# Yesterday's settings: the recording analysed without the guided workflow (a macro leaves it),
# loops 3 and 4 left out.
echo 'Call Doc.SetESPVRegressionType(RegressionType:="Linear")' >"$out/linear.mac"
"$vantrel" analyze "$sample" --run "$out/linear.mac" --exclude 3-4 --save-settings "$out/yesterday.vset" \
    >"$out/excluded.tsv" 2>/dev/null || fail "vantrel analyze --save-settings failed"
"$vantrel" analyze "$sample" --settings "$out/yesterday.vset" >"$out/analysed.tsv" 2>"$out/analysed.txt" &
analysed=$!

# Channel Settings... on the volume strip, recorded 1 uL shown as 2 uL.
double_the_volume() {
    phase "Channel Settings... on the volume strip: recorded 1 uL shown as 2 uL"
    desktop_launch "$vantrel" open "$sample" --settings "$out/yesterday.vset"
    wait_window "mouse-occlusion.csv - Vantrel"
    settle
    right_click 600 450
    click 668 462
    wait_window "^Channel Settings$"
    settle
    click_still_in "^Channel Settings$" 248 146
    press ctrl+a
    type_keys 2
    shot 02-channel-settings
    click_in "^Channel Settings$" 183 179
    wait_no_window "^Channel Settings$"
    settle
    shot 03-volume-doubled
}

case $story in
yesterday)
    phase "yesterday's settings opened, the loop view and the table"
    desktop_launch "$vantrel" open "$sample" --settings "$out/yesterday.vset"
    wait_window "mouse-occlusion.csv - Vantrel"
    settle
    views_tiled
    shot 01-yesterday
    export_table "$out/exported.tsv"
    wait $analysed || fail "vantrel analyze --settings failed"
    same_table "$out/analysed.tsv" "$out/excluded.tsv" \
        "vantrel analyze --settings did not leave out the loops the file keeps unchecked"
    grep -q "the settings leave out loops 3-4" "$out/analysed.txt" ||
        fail "vantrel analyze --settings did not name the loops the file leaves out"
    same_table "$out/exported.tsv" "$out/analysed.tsv" \
        "the desktop shows another table than vantrel analyze --settings of the same file"
    phase "File > Exit asks nothing: nothing was changed"
    exit_asking_nothing "settings that were only opened and looked at"
    ;;
unit)
    double_the_volume
    export_table "$out/doubled.tsv"
    wait $analysed || fail "vantrel analyze --settings failed"
    # Every volume is the recorded one doubled (six significant figures printed), and the relations
    # follow: each loop's SV, and the ESPVR's slope halved.
    for column in Vmax Ved SV; do
        paste <(table_column "$out/analysed.tsv" $column) <(table_column "$out/doubled.tsv" $column) |
            awk '{ n++; d = $2 - 2 * $1; if (d < 0) d = -d; if (d > 1e-5 * $2) { print "loop " n ": " $1 " -> " $2; bad = 1 } }
                 END { exit bad || n < 60 }' || fail "the $column shown is not the recorded one doubled"
    done
    menu "$file_x"
    click_last 60 "$file_exit_y"
    discard_if_asked
    ended_well
    ;;
full-disk)
    double_the_volume
    wait $analysed
    phase "File > Save Settings... onto a full disk"
    # A settings file on a full disk: a link to /dev/full, which takes no byte.
    ln -s /dev/full "$out/full.vset"
    # The file dialog TITLE answered with the link (typed over the name it offers, yesterday's file),
    # its replace question with Yes: the error box, titled TITLE too, says why, and OK closes it.
    save_onto_full_disk() {
        wait_window "^$1\$"
        settle
        click_still_in "^$1\$" 186 201
        press_still ctrl+a
        type_text "$out/full.vset"
        press Return
        wait_window "^Confirm Save As\$"
        settle
        press Return
        poll error_box "$1" || fail "no box says why the settings were not saved, after ${poll_seconds} s"
        settle
        shot "$2"
        press Return
        wait_no_window "^$1\$"
    }
    # The window named TITLE is a message box, no longer the file dialog.
    error_box() {
        local height
        height=$(xdotool search --name "^$1\$" getwindowgeometry 2>/dev/null | awk -F'x' '/Geometry/ { print $2 }' | head -1)
        [ -n "$height" ] && [ "$height" -lt 150 ]
    }
    menu "$file_x"
    click 90 "$file_save_settings_y"
    save_onto_full_disk "Save Settings" 04-full-disk
    phase "File > Exit: Save onto the full disk again, the program stays open"
    menu "$file_x"
    click 60 "$file_exit_y"
    wait_window "^Save Changes\$"
    settle
    click_in "^Save Changes\$" 167 86
    save_onto_full_disk "Save Settings" 05-full-disk-on-exit
    app_running || fail "the program ended with its settings unsaved"
    window_exists "mouse-occlusion.csv - Vantrel" || fail "the recording was closed with its settings unsaved"
    phase "File > Exit asks again: Discard ends the program"
    menu "$file_x"
    click_last 60 "$file_exit_y"
    poll prompt_or_next "" || fail "the program did not end after ${poll_seconds} s"
    window_exists "Save Changes" || fail "the next File > Exit did not ask to save the settings"
    settle
    origin=($(window_origin "Save Changes"))
    click_last $((origin[0] + 248)) $((origin[1] + 86))
    ended_well
    ;;
*)
    echo "usage: day_review_test.sh VANTREL OUT yesterday|unit|full-disk" >&2
    exit 2
    ;;
esac
echo "1 passed, 0 failed"
