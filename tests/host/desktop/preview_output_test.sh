#!/bin/bash
# The settings preview's own menu in the main window, on a private X server, used with xdotool as a
# person would: Tarvik > Settings... on the bundled occlusion, a right-click on the preview's lanes
# and Copy put the lanes with their scale strips on the clipboard as a picture; Print... on the same
# menu asks where to print, and Save as PDF writes one page that draws both traces. Screenshots of
# each step go to OUT.
# usage: preview_output_test.sh VANTREL OUT
set -u
vantrel=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
for tool in xclip identify convert pdfinfo pdftoppm; do
    command -v $tool >/dev/null || {
        echo "skipped: $tool is not installed"
        exit 77
    }
done
desktop_start "$out"

# In the Settings dialog: a point on the preview's lanes (its menu's items lie below it), Cancel.
lanes=(400 180) copy_item=10 print_item=30 settings_cancel=(620 513)
# A picture's pixels in a trace's colours: red (the volume), blue (the pressure).
count() { pixels_where "$@"; }
red='r > 102 && g < 64 && b < 64' blue='b > 102 && r < 64 && g < 64'
preview_menu() {
    local origin
    origin=($(window_origin "Tarvik Settings"))
    right_click $((origin[0] + lanes[0])) $((origin[1] + lanes[1]))
    shot "$2"
    click_still $((origin[0] + lanes[0] + 20)) $((origin[1] + lanes[1] + $1))
}

desktop_launch "$vantrel" open
wait_window "mouse-occlusion.csv - Vantrel"
settle
workflow_off
step "Tarvik > Settings..."
click 173 51
click 197 104
wait_window "Tarvik Settings"
settle
shot 01-settings

step "Copy on the preview's menu"
preview_menu "$copy_item" 02-preview-menu
xclip -o -selection clipboard -t image/png >"$out/copied.png" 2>/dev/null || fail "no picture on the clipboard"
size=($(identify -format '%w %h' "$out/copied.png")) || fail "the clipboard's picture is no PNG"
[ "${size[0]}" -gt 500 ] && [ "${size[1]}" -gt 180 ] || fail "the copied picture is ${size[*]} pixels"
[ "$(count "$out/copied.png" "$red")" -gt 300 ] && [ "$(count "$out/copied.png" "$blue")" -gt 300 ] ||
    fail "the copied picture lacks a trace"

step "Print... on the preview's menu, Save as PDF"
preview_menu "$print_item" 03-preview-menu
wait_window "^Print$"
settle
shot 04-print
click_in "^Print$" 213 256
answer_file_dialog "Save as PDF" "$out/preview.pdf"
wait_file "$out/preview.pdf"
pdfinfo "$out/preview.pdf" | grep -q '^Pages: *1$' || fail "the printed preview is not one page"
pdftoppm -r 100 -png -singlefile "$out/preview.pdf" "$out/preview-page"
[ "$(count "$out/preview-page.png" "$red")" -gt 100 ] && [ "$(count "$out/preview-page.png" "$blue")" -gt 100 ] ||
    fail "the printed page lacks a trace"

step "Cancel"
click_in "Tarvik Settings" "${settings_cancel[@]}"
wait_no_window "Tarvik Settings"
settle
exit_from_menu
echo "1 passed, 0 failed"
