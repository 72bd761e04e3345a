#!/bin/bash
# Under a window manager (openbox), a modal dialog stays above the main window it disables: the main
# window raised by a click on its title bar, or by the window manager's own raise, leaves the dialog in
# front (it went behind and the program looked hung), and keys still go to the dialog: Escape cancels
# it. Openbox's minimise on the dialog takes the main window with it, and restoring the main window
# brings both back, the dialog in front (a dialog minimised alone would leave a disabled main window).
# The main window's close box then ends the program with status 0.
# usage: dialog_above_owner_test.sh VANTREL OUT
set -u
vantrel=$1 out=$2
source "$(dirname "$0")/desktop_lib.sh"
command -v openbox >/dev/null || {
    echo "skipped: openbox is not installed"
    exit 77
}
command -v xwininfo >/dev/null || {
    echo "skipped: xwininfo is not installed"
    exit 77
}
desktop_start "$out"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; desktop_finish' EXIT
# The program starts once openbox manages the screen: a window it takes over later is framed and
# given the keyboard afresh, which closes a menu opened meanwhile.
poll wm_running || fail "openbox did not start"

main_name=" - Vantrel$" dialog_name="^Tarvik Settings"

# The screen position of the client area of the window named NAME: xdotool adds the frame of a
# window manager to it.
client_origin() {
    need_x
    local id
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] || fail "no window named '$1'"
    xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

# The dialog is above the main window in the window manager's stacking order, bottom first.
dialog_above() {
    local main dialog stacking
    main=$(printf '0x%x' "$(xdo search --name "$main_name" | head -1)")
    dialog=$(printf '0x%x' "$(xdo search --name "$dialog_name" | head -1)")
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    echo "$stacking" | awk -v m="$main" -v d="$dialog" '{ for (i = 1; i <= NF; ++i) { if ($i == m) mi = i; if ($i == d) di = i } }
        END { exit !(mi && di && di > mi) }' || fail "the dialog is below the main window (stacking $stacking)"
}

step "the main window opens under openbox"
desktop_launch "$vantrel" open
wait_window "$main_name"
settle
origin=($(client_origin "$main_name"))
step "Tarvik > Settings..."
click $((origin[0] + 140)) $((origin[1] + 11))
click $((origin[0] + 165)) $((origin[1] + 62))
wait_window "$dialog_name"
settle
dialog_above

step "the window manager is told the dialog has neither minimise nor maximise, as its style has no box"
# _MOTIF_WM_HINTS: flags, functions (resize 2, move 4, minimise 8, maximise 16, close 32), decorations.
functions_of() {
    xprop -id "$(xdo search --name "$1" | head -1)" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2
}
dialog_functions=$(functions_of "$dialog_name") main_functions=$(functions_of "$main_name")
[ -n "$dialog_functions" ] && (((dialog_functions & 0x3e) == 0x24)) ||
    fail "the dialog offers functions '$dialog_functions' (move and close only expected)"
[ -n "$main_functions" ] && (((main_functions & 0x3e) == 0x3e)) ||
    fail "the main window offers functions '$main_functions' (all expected)"

step "a click on the main window's title bar"
click_still $((origin[0] + 300)) $((origin[1] - 10))
dialog_above
step "the window manager raises the main window"
xdo windowraise "$(xdo search --name "$main_name" | head -1)"
settle
dialog_above
shot dialog-above-owner

# Whether the windows named NAME... are all in the window manager's STATE (Iconic or Normal).
all_in_state() {
    local state=$1 name
    shift
    for name in "$@"; do
        xprop -id "$(xdo search --name "$name" | head -1)" WM_STATE | grep -q "window state: $state" || return 1
    done
}
step "openbox minimises the dialog"
xdo windowminimize "$(xdo search --name "$dialog_name" | head -1)"
poll all_in_state Iconic "$dialog_name" "$main_name" || fail "the dialog and the main window are not both minimised"
step "the main window restored"
xdo windowactivate "$(xdo search --name "$main_name" | head -1)"
poll all_in_state Normal "$dialog_name" "$main_name" || fail "the dialog and the main window are not both restored"
settle
dialog_above

step "Escape, with the main window active"
press Escape
wait_no_window "$dialog_name"

step "the main window's close box"
xdo key alt+F4
wait_exit
[ "$app_status" = 0 ] || fail "the program ended with status $app_status"
grep -q "Sanitizer\|runtime error" "$out/stderr.txt" && {
    tail -30 "$out/stderr.txt"
    fail "a sanitizer's report"
}
echo "1 passed, 0 failed"
