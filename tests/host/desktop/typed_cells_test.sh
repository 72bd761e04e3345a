#!/bin/bash
# The cuvette calibration's well table typed into as a person types, on a private X server through
# xdotool, without a window manager and (with "openbox") with one: a digit typed right after Enter
# ended the edit before is the cell's value once (8, Enter, 9, Enter leaves 9, not 99), and one typed
# right after Tab goes into the next cell (75, Tab, 1.5 leaves both), at a hand's pace and in a burst
# of keys; text that is no number ("2,5" where the point is the decimal separator)
# is refused with a box and the cell keeps its value. The table is read back as Edit > Copy puts it on
# the clipboard. Screenshots of each step go to OUT.
# usage: typed_cells_test.sh VANTREL OUT [openbox]
set -u
vantrel=$1 out=$2 manager=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
source "$here/day_lib.sh"
if [ "$manager" = openbox ]; then
    day_start "$out"
else
    command -v xclip >/dev/null || {
        echo "skipped: xclip is not installed"
        exit 77
    }
    desktop_start "$out"
fi

# The cuvette view at its first place: a cell of the well table (row 1 at y 119, a row every 16
# pixels), the Edit menu's Copy.
known_x=120 reading_x=214 row1_y=119 row_h=16
edit_x=80 copy_y=75
cell() { echo "$1" $((row1_y + ($2 - 1) * row_h)); }
# Keys one at a time, each drawn before the next (a hand's pace), or all at once (a burst).
by_hand() {
    local k
    for k in "$@"; do
        act key "$k"
        xdo key "$k"
        settle
    done
}
burst() {
    act key "$@"
    xdo key --delay 1 "$@"
    settle
}
# The well table as Edit > Copy gives it: the copy question answered "Copy calibration table" (with
# "first", chosen by Down from the graph it offers first; then kept as the question's answer).
table_text() {
    local mark="typed-cells-mark-$RANDOM"
    printf %s "$mark" | xclip -selection clipboard -i
    click "$edit_x" 51
    click 110 "$copy_y"
    wait_window "Copy"
    settle
    [ "${1:-}" = first ] && press Down
    press_still Return
    poll clipboard_is_not "$mark" || fail "Edit > Copy put nothing on the clipboard after ${poll_seconds} s"
    xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
}

desktop_launch "$vantrel" open
wait_window "mouse-occlusion.csv - Vantrel"
settle
workflow_off
analyse_whole_channel
step "Tarvik > Cuvette Calibration"
click 173 51
click 210 229
settle

step "8, Enter, 9, Enter and the others at a hand's pace"
click $(cell "$known_x" 1)
by_hand 8 Return 9 Return
click $(cell "$known_x" 2)
by_hand 3 Return 4 period 5 Return
click $(cell "$reading_x" 1)
by_hand 7 5 Tab 1 period 5 Return
shot 01-typed-by-hand
step "the same in bursts"
click $(cell "$known_x" 3)
burst 6 Return 2 Return
click $(cell "$reading_x" 2)
burst 3 Tab 8 period 2 5 Return
shot 02-typed-in-bursts
expected=$'\tKnown vol. (µL)\tConductance 1 (µL)\tConductance 2 (µL)\tConductance 3 (µL)\n1\t9\t75\t1.5\t\n2\t4.5\t3\t8.25\t\n3\t2\t\t\t\n4\t\t\t\t'
table=$(table_text first)
[ "$table" = "$expected" ] || fail "the table holds
$table
where was typed
$expected"

step "2,5 typed into a cell"
click $(cell "$known_x" 1)
by_hand 2 comma 5
act key Return
xdo key Return
wait_window "Tarvik Cuvette Calibration"
settle
shot 03-comma-refused
press Return
wait_no_window "Tarvik Cuvette Calibration"
table=$(table_text)
[ "$table" = "$expected" ] || fail "after 2,5 the table holds
$table"
exit_from_menu
echo "1 passed, 0 failed"
