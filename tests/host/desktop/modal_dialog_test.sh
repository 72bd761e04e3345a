#!/bin/bash
# While a modal dialog runs, the main window takes no input: its menus clicked then neither open nor run
# their commands (File > Close or File > Exit under an open dialog freed the recording the dialog
# showed), and its close box ends the dialog first and the recording after it. Each case is the input
# a person gives, replayed on desktop_replay's headless screen under the sanitizers: the program ends
# with status 0 and no sanitizer report, having done what the dialog was answered with.
# usage: modal_dialog_test.sh VANTREL REPLAY OUT
set -u
vantrel=$1 replay=$2 out=$3
rm -rf "$out" && mkdir -p "$out"

# Where things are on the 1280x1024 screen, the main window at its first place; the Open Settings
# dialog's name field and Open button.
file=(44 51) tarvik=(173 51)
open_settings=(90 96) close=(90 359) exit=(60 388) settings=(197 104)
name_field=(632 584) open=(786 584)

source "$(dirname "$0")/replay_lib.sh"

"$vantrel" analyze --save-settings "$out/saved.vset" >/dev/null 2>&1 || fail "vantrel analyze did not save settings"

# File > Open Settings..., then File > Close and File > Open Settings... from the main menu under the
# dialog, then the settings file opened in the dialog: the recording opens again with them.
replay_case menu-under-the-open-dialog <<EOF
click ${file[*]}
click ${open_settings[*]}
click ${file[*]}
click ${close[*]}
click ${file[*]}
click ${open_settings[*]}
click ${name_field[*]}
type $out/saved.vset
click ${open[*]}
EOF

# Tarvik > Settings..., then File > Exit from the main menu under the dialog, then Escape.
replay_case exit-under-the-settings-dialog <<EOF
click ${tarvik[*]}
click ${settings[*]}
click ${file[*]}
click ${exit[*]}
key Escape
EOF

# Tarvik > Settings..., then the main window's close box: the dialog is cancelled, then the program ends.
replay_case closed-under-the-settings-dialog <<EOF
click ${tarvik[*]}
click ${settings[*]}
close
EOF
echo "1 passed, 0 failed"
