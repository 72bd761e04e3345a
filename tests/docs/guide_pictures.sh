#!/bin/bash
# Draws the guide's pictures of the desktop again, as a person makes the screens they show with
# xdotool on a private X server, and holds each to the picture the guide keeps (tests/docs/
# same_picture.sh); TARVIK_UPDATE_PICTURES=1 keeps the new ones instead, for review in the diff.
# The tour of README.md: open the sample, choose the channels in Tarvik > Settings..., analyse, look
# at the loops in the loop view and the table.
# usage: guide_pictures.sh VANTREL SOURCE_DIR OUT
set -u
vantrel=$1 source=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$source/tests/host/desktop/desktop_lib.sh"
desktop_start "$out"
images=$source/docs/guide/images

# The window named NAME (the whole screen without one) as the picture images/PICTURE.
picture() {
    local name=$1 picture=$2 id=root
    need_x
    [ -n "$name" ] && id=$(xdotool search --name "$name" | head -1)
    act shot "$picture"
    import -window "$id" "$desktop_out/$picture.png" || fail "no picture of '${name:-the screen}'"
    if [ -n "${TARVIK_UPDATE_PICTURES:-}" ]; then
        cp "$desktop_out/$picture.png" "$images/$picture.png" && echo "kept the new images/$picture.png"
        return
    fi
    "$here/same_picture.sh" "$images/$picture.png" "$desktop_out/$picture.png" \
        "$desktop_out/$picture-difference.png" || fail "images/$picture.png is not what the desktop shows"
}

step "open the sample"
cp "$source/data/mouse-occlusion.csv" "$desktop_out/work/"
desktop_launch "$vantrel" open mouse-occlusion.csv
wait_window "mouse-occlusion.csv - Vantrel"
settle
workflow_off

step "Tarvik > Settings..."
click 173 51
click 197 104
wait_window "Tarvik Settings"
settle
click_in "Tarvik Settings" 423 41
picture "Tarvik Settings" settings-dialog
click_in "Tarvik Settings" 533 513
wait_no_window "Tarvik Settings"
settle

step "the loop view and the table, tiled"
click 173 51
click 200 133
click 173 51
click 220 177
click 229 51
click 235 75
picture "mouse-occlusion.csv - Vantrel" desktop-analysed

step "File > Exit"
exit_from_menu
