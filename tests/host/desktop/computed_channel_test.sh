#!/bin/bash
# A computed channel in the main window, on a private X server, used with xdotool as a person would:
# the bundled occlusion opened analysed (its settings made by vantrel analyze), "Tarvik..." on the
# pressure strip's menu opens the module's channel-calculation dialog, SV and OK add a strip after the
# recorded ones that shows each loop's stroke volume; its own "Tarvik..." takes a range typed by hand
# in the unit the dialog shows (0 to 40 uL), which the strip is drawn from; File > Save Settings keeps
# it (a settings file of the fifth version), its own menu removes it, and File > Open Settings (the
# removal not saved discarded) brings it back with its range.
# Screenshots of each step go to OUT, each compared with the same screen drawn headless by REPLAY.
# usage: computed_channel_test.sh VANTREL REPLAY OUT
set -u
vantrel=$1 replay=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
desktop_start "$out"

menu_y=51 file_x=44
# Right-clicks on the pressure strip (three strips) and on the computed strip (the fourth of four);
# the strip menu's items lie below the point clicked.
pressure=(300 150) computed=(300 760)
calculation_item=41 remove_item=62
# The computed trace's colour (the fourth of the chart's palette): its share of a screenshot.
trace_share() {
    convert "$out/$1.png" -alpha off -fill black +opaque "#78008C" -fill white -opaque "#78008C" \
        -format "%[fx:mean]" info:
}
# The topmost row of the computed trace, counted from the top of the computed strip.
trace_top() {
    convert "$out/$1.png" -crop 1020x186+140+662 +repage -alpha off -fill black +opaque "#78008C" \
        -format "%@" info: | sed 's/.*+//'
}
# Replaces the text of the Tarvik dialog's edit at X Y.
retype() {
    click_still_in "^Tarvik$" "$1" "$2"
    press_still End
    press shift+Home
    type_text "$3"
}
strip_menu() {
    right_click "$1" "$2"
    click $(($1 + 30)) $(($2 + $3))
}

step "the sample opened analysed"
open_analysed "mouse-occlusion.csv - Vantrel" "$(cd "$here/../../../data" && pwd)/mouse-occlusion.csv"

step "Tarvik... on the pressure strip"
strip_menu "${pressure[@]}" "$calculation_item"
wait_window "^Tarvik$"
settle
press Down
press Down
shot 01-dialog-sv
click_in "^Tarvik$" 243 183
wait_no_window "^Tarvik$"
settle
shot 02-computed-strip
awk -v share="$(trace_share 02-computed-strip)" 'BEGIN { exit !(share > 0.0005) }' ||
    fail "no computed strip shows"

step "Tarvik... on the computed strip: a range typed by hand, in uL"
strip_menu "${computed[@]}" "$calculation_item"
wait_window "^Tarvik$"
settle
click_in "^Tarvik$" 27 147
retype 150 95 40
retype 150 120 0
shot 03-range-typed
click_in "^Tarvik$" 243 183
wait_no_window "^Tarvik$"
settle
shot 04-range-by-hand
# The stroke volumes (12 to 21 uL) lie in the lower half of a strip from 0 to 40 uL.
by_hand=$(trace_top 04-range-by-hand)
[ "$by_hand" -gt 70 ] 2>/dev/null || fail "the strip is not drawn from 0 to 40 uL (its trace tops at row $by_hand)"

step "File > Save Settings... keeps the computed channel"
click "$file_x" "$menu_y"
click 90 "$file_save_settings_y"
answer_file_dialog "Save Settings" "$out/computed.vset"
wait_file "$out/computed.vset"
# A file of the fifth version whose one computed channel's last word, before the checksum, says that
# its range was set by hand.
[ "$(head -c 8 "$out/computed.vset")" = VTRLSET5 ] &&
    [ "$(tail -c 8 "$out/computed.vset" | head -c 4 | od -An -tu4 | tr -d ' ')" = 1 ] ||
    fail "the settings file keeps no computed channel set by hand"

step "Remove Computed Channel on its strip"
right_click "${computed[@]}"
shot 05-computed-strip-menu
click $((computed[0] + 30)) $((computed[1] + remove_item))
shot 06-removed
awk -v share="$(trace_share 06-removed)" 'BEGIN { exit !(share == 0) }' ||
    fail "the computed strip stays after it was removed"

step "File > Open Settings... brings it back"
click "$file_x" "$menu_y"
click 90 "$file_open_settings_y"
answer_file_dialog "Open Settings" "$out/computed.vset"
# The removal is a change of the settings not saved: the program asks first, and Discard lets it go.
wait_window "^Save Changes\$"
settle
origin=($(window_origin "Save Changes"))
click_last $((origin[0] + 248)) $((origin[1] + 86))
wait_no_window "Save Changes"
settle
shot 07-opened-again
awk -v share="$(trace_share 07-opened-again)" 'BEGIN { exit !(share > 0.0005) }' ||
    fail "the settings opened again show no computed strip"
[ "$(trace_top 07-opened-again)" = "$by_hand" ] || fail "the settings opened again lost the range typed"

exit_from_menu
mv "$out/computed.vset" "$out/on-screen-computed.vset"
compare_headless "$replay" "${open_arguments[@]}"
cmp -s "$out/computed.vset" "$out/on-screen-computed.vset" || fail "the headless replay kept other settings"
echo "1 passed, 0 failed"
