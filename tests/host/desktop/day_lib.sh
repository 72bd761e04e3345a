# Shared by the sessions of a physiologist's day (sourced after desktop_lib.sh): a window manager,
# openbox, that gives the keyboard to the window clicked and keeps dialogs above their owner as a
# user's desktop does, but leaves windows undecorated and the main window where it lies without one, so
# that the places desktop_lib clicks hold; what a field shows, read as another program reads it; and
# what `vantrel analyze` prints, to compare what the desktop shows and exports with.
#
#   day_start OUT                 desktop_start, then openbox (exit 77 without it or xclip)
#   phase TEXT                    step TEXT
#   field_text                    the text of the field with the keyboard: Ctrl+A, Ctrl+C, the clipboard
#   type_keys TEXT                TEXT typed as it is (a leading minus too), one key at a time
#   typed_into X Y TEXT           a click in the field at X Y, TEXT typed, and the field's text read back:
#                                 fails unless it is TEXT
#   table_column FILE NAME        the first block of a table: its column titled NAME (up to its unit)
#   same_table EXPORTED ANALYSED WHAT
#                                 fails, showing the first differences, unless the two tables are the same
#   menu X                        a click on the title of the menu at X on the menu bar (file_x, tarvik_x,
#                                 window_x)
#   file_command Y TITLE FILE     File's command at Y, its file dialog TITLE answered with FILE, written
#   ended_well                    the program ended, with status 0 (its standard error shown if not)
#   exit_asking_nothing WHY       File > Exit, which must not ask to save (WHY: what asking would mean)

day_start() {
    local tool
    for tool in openbox xclip; do
        command -v $tool >/dev/null || {
            echo "skipped: $tool is not installed"
            exit 77
        }
    done
    desktop_start "$1"
    cat >"$1/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><keepBorder>no</keepBorder></theme>
  <applications>
    <application class="*"><decor>no</decor></application>
    <application class="*" title="*Vantrel" type="normal"><position force="yes"><x>24</x><y>42</y></position></application>
  </applications>
</openbox_config>
EOF
    openbox --config-file "$1/openbox.xml" >"$1/openbox.txt" 2>&1 &
    day_wm=$!
    trap 'kill $day_wm 2>/dev/null; desktop_finish' EXIT
    poll wm_running || fail "openbox did not start"
}
phase() { step "$1"; }

# The text of the field that has the keyboard: Ctrl+A and Ctrl+C, and the clipboard read once it holds
# what the program copied (it held a text of the test's own before).
field_text() {
    local mark="day-lib-mark-$RANDOM"
    printf %s "$mark" | xclip -selection clipboard -i
    act key ctrl+a
    act key ctrl+c
    xdo key ctrl+a ctrl+c
    poll clipboard_is_not "$mark" || fail "Ctrl+C copied nothing from the field after ${poll_seconds} s"
    xclip -o -selection clipboard 2>/dev/null
}
clipboard_is_not() { [ "$(xclip -o -selection clipboard 2>/dev/null)" != "$1" ]; }
type_keys() {
    act type "$1"
    xdo type --delay 40 -- "$1"
    settle
}
# A click in the field at X Y, TEXT typed one key at a time, and what the field then shows read back.
typed_into() {
    local shown
    act click "$1" "$2"
    xdo mousemove "$1" "$2" click 1
    type_keys "$3"
    shown=$(field_text)
    [ "$shown" = "$3" ] || fail "the field at $1,$2 shows '$shown' where '$3' was typed"
}
table_column() {
    awk -F'\t' -v name="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i ~ "^" name " \\(") c = i; next }
                             /^$/ { exit } { print $c }' "$1"
}
same_table() {
    cmp -s "$1" "$2" || {
        diff "$1" "$2" | head -20
        fail "$3"
    }
}

menu_y=51 file_x=44 tarvik_x=173 window_x=229
menu() { click "$1" "$menu_y"; }
file_command() {
    menu "$file_x"
    click 90 "$1"
    answer_file_dialog "$2" "$3"
    wait_file "$3"
}
ended_well() {
    wait_exit
    [ "$app_status" = 0 ] || {
        tail -40 "$out/stderr.txt"
        fail "vantrel open ended with status $app_status"
    }
}
exit_asking_nothing() {
    menu "$file_x"
    click_last 60 "$file_exit_y"
    poll prompt_or_next "" || fail "the program did not end after ${poll_seconds} s"
    window_exists "Save Changes" && fail "File > Exit asked to save $1"
    ended_well
}
