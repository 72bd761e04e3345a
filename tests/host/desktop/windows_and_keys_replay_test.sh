#!/bin/bash
# Windows and keys of the main window, each case the input a person gives, replayed on
# desktop_replay's headless screen and judged by its screenshots:
# - Tab moves from the workflow panel's first combo box to the next: Down then changes the pressure
#   channel, and the workflow stays;
# - a double-click on a folder in the open dialog's list opens it, and one on a file opens the file;
# - a double-click on a view's title maximises it over the workspace and another restores it;
# - a view dragged by its title and sized by its corner over the chart leaves nothing stale: every
#   window painted again from scratch changes at most DESKTOP_TOLERANCE pixels (0.1% of the screen;
#   a title bar left behind is ten times that).
# usage: windows_and_keys_replay_test.sh VANTREL REPLAY OUT
set -u
vantrel=$1 replay=$2 out=$3
rm -rf "$out" && mkdir -p "$out/files/folder"
source "$(dirname "$0")/replay_lib.sh"

# Where things are on the 1280x1024 screen, the main window at its first place: the menus, the
# workflow panel's first two combo boxes, the Open Settings dialog's list (its second item), the
# Data Pad's title at its first place.
file=(44 51) tarvik=(173 51) view=(119 51)
workflow=(190 76) open_settings=(90 96) data_pad=(144 170)
workflow_kind=(1090 174) kind_text=60x10+1020+169 pressure_text=60x10+1020+196
second_item=(486 441) list=240x100+456+420
pad_title=(200 77) pad_corner=(735 556) chart_part=300x150+850+600

# The pixels of a part (WxH+X+Y) of a screenshot.
part() { convert "$out/$1.png" -crop "$2" +repage rgb:- | md5sum | cut -d' ' -f1; }
# The number of pixels of a screenshot that a new painting of every window changes (the replay writes
# the repainted screen only when a pixel differs).
stale() {
    [ -f "$out/$1-repainted.png" ] || { echo 0; return; }
    compare -metric AE -fuzz 10% "$out/$1.png" "$out/$1-repainted.png" null: 2>&1 | cut -d' ' -f1
}

command -v convert >/dev/null && command -v compare >/dev/null || {
    echo "skipped: ImageMagick is not installed"
    exit 77
}
"$vantrel" analyze --save-settings "$out/files/folder/saved.vset" >/dev/null 2>&1 ||
    fail "vantrel analyze did not save settings"

# Tarvik > Workflow; the workflow's list opened and closed again by Escape, its box keeps the focus;
# then Tab and Down.
replay_case tab-in-the-workflow-panel "$out/files" <<EOF
click ${tarvik[*]}
click ${workflow[*]}
click ${workflow_kind[*]}
key Escape
shot panel
key Tab
key Down
shot tab-then-down
close
EOF
[ "$(part panel "$kind_text")" = "$(part tab-then-down "$kind_text")" ] ||
    fail "Down changed the workflow: Tab left the focus in its combo box"
[ "$(part panel "$pressure_text")" != "$(part tab-then-down "$pressure_text")" ] ||
    fail "Down after Tab did not change the pressure channel"
echo "tab-in-the-workflow-panel: passed"

# File > Open Settings...: a double-click on the folder, then on the settings file in it. The dialog
# starts in the recording's folder, where the folder is.
cp "$(dirname "$0")/../../../data/mouse-occlusion.csv" "$out/files/"
replay_case double-click-in-the-open-dialog "$out/files" "$out/files/mouse-occlusion.csv" <<EOF
click ${file[*]}
click ${open_settings[*]}
shot dialog
double ${second_item[*]}
shot folder-opened
double ${second_item[*]}
shot file-opened
close
EOF
[ "$(part dialog "$list")" != "$(part folder-opened "$list")" ] ||
    fail "a double-click on a folder in the list did not open it"
[ "$(part folder-opened "$list")" != "$(part file-opened "$list")" ] ||
    fail "a double-click on a file in the list did not open it"
echo "double-click-in-the-open-dialog: passed"

# View > Data Pad; a double-click on its title, twice; then dragged by its title and sized by its
# corner over the chart.
replay_case views-maximised-moved-and-sized "$out/files" <<EOF
click ${view[*]}
click ${data_pad[*]}
shot pad
double ${pad_title[*]}
shot maximised
double ${pad_title[*]}
shot restored
drag ${pad_title[*]} 500 300
shot moved
drag $((pad_corner[0] + 300)) $((pad_corner[1] + 223)) 900 620
shot sized
close
EOF
[ "$(part pad "$chart_part")" != "$(part maximised "$chart_part")" ] ||
    fail "a double-click on the title did not maximise the view over the chart"
[ "$(part pad "$chart_part")" = "$(part restored "$chart_part")" ] ||
    fail "a second double-click did not restore the view"
for shot in moved sized; do
    pixels=$(stale "$shot")
    [ "$pixels" -le "${DESKTOP_TOLERANCE:-1310}" ] 2>/dev/null || fail "$shot: $pixels stale pixels, which a new painting changes"
done
echo "views-maximised-moved-and-sized: passed"
echo "1 passed, 0 failed"
