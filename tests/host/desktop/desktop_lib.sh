# Shared by the desktop tests (sourced): a private X server, the program under test, and input as a
# person gives it through xdotool. Every wait is on a condition (a window, a file, the screen
# changing and then holding still while the program takes no processor time), and lasts as long as
# the test's budget allows, so that a busy machine only makes the tests slower. A failure names the
# step it happened in, what it waited for (after which action) and how long.
# DESKTOP_BUDGET (seconds, default 540; ctest sets it below the test's timeout) is the time the whole
# test may take: each wait may use what is left of it. DESKTOP_TIMEOUT, when set, bounds each wait
# too (for a run by hand that should fail fast).
#
#   desktop_start OUT [WxH]      checks the tools (exit 77 without them), starts Xvfb, sets DISPLAY
#   desktop_launch CMD...        runs CMD in the background (stdout/stderr into OUT); pid in $app
#   step TEXT                    names the step the following actions belong to, for failures, and
#                                prints it with the seconds the test has run
#   wait_window NAME             a window whose name matches NAME (a regular expression) exists
#   wm_running                   a window manager runs on the display (poll wm_running waits for one)
#   wait_no_window NAME          no such window is left
#   wait_file PATH               PATH exists and its size has held still
#   wait_exit                    the program launched has ended; its status in $app_status
#   settle                       the screen holds still (the program is idle)
#   click X Y                    a left click that changes the screen, then settle
#   click_still X Y              a left click that may leave the screen as it was, then settle
#   click_last X Y               a left click after which the program may end: no wait
#   right_click X Y              a right click that opens a menu, then settle
#   click_in NAME DX DY          click at DX,DY from the top-left corner of the window named NAME
#                                (what it shows: a dialog's client area); click_still_in likewise
#   drag X1 Y1 X2 Y2             the left button pressed at X1,Y1, moved and released at X2,Y2
#   type_text TEXT / press KEY   keyboard input, then settle
#   press_still KEY              a key that may leave the screen as it was, then settle
#   shot NAME                    the screen into OUT/NAME.png
#   pixels_where PICTURE CONDITION
#                                the number of the picture's pixels whose r, g, b (0-255) meet the awk
#                                CONDITION
#   pixel_at X Y                 the colour of the screen's pixel at X Y (RRGGBB) into pixel
#   wait_pixel X Y COLOUR WHAT   the pixel at X Y comes to match COLOUR (a regular expression; with a
#                                leading "!", comes not to match it); a failure names WHAT
#   answer_file_dialog TITLE PATH
#                                the file dialog of that title answered with PATH typed over the
#                                name it offers, and Return
#   answer_picture_size          Export Picture's size dialog answered with its OK
#   compare_headless REPLAY [ARGS...]
#                                the first program launched, replayed headless by REPLAY
#                                (desktop_replay) with open's ARGS: each screenshot compared
#                                with the same screen drawn headless, and that with every window
#                                painted again from scratch (what differs was left stale)
#   replay_writes REPLAY FILE... compare_headless REPLAY with open's arguments (open_arguments), the
#                                FILEs the program wrote (in OUT) set aside first: the replay writes
#                                each again, the same
#   fail MESSAGE                 FAILED at the step: MESSAGE, exit 1
#   workflow_off                 Tarvik > Workflow mode...: the module's workflow turned off (the main
#                                window at its first place, no window manager); workflow_mode, the same
#                                that turns it on again when it is off
#   settings_with X Y            Tarvik > Settings...: the control at X Y of the dialog clicked, OK
#   analyse_whole_channel        the same with Whole channel
#   discard_if_asked [NEXT]      the prompt "Save Changes", if the program asks, answered Discard
#                                (else the window NEXT, or without NEXT the program's end, comes)
#   exit_from_menu               File > Exit (unsaved changes discarded): the program ends with
#                                status 0 (else its last errors)
#   views_tiled                  Tarvik > Loop View, Tarvik > Hemodynamics Table, Window > Tile
#   prepared_settings FILE ARGS...
#                                the settings `$vantrel analyze ARGS` saves into FILE through a macro,
#                                which leaves the guided workflow: `vantrel open RECORDING --settings
#                                FILE` shows the recording analysed as workflow_off, Settings and
#                                Analyze leave it, for a story that starts there
#   open_analysed TITLE RECORDING [ARGS...]
#                                `$vantrel open RECORDING` with the settings prepared_settings makes of
#                                RECORDING ARGS, until the window TITLE holds still; open's arguments in
#                                open_arguments (for compare_headless)
#   screen_changed N             the screen changed N times since screen_changes was last set to 0
#                                (a poll: the chart growing while the device samples)
#
# Each launch writes down the input given and the screenshots taken in OUT/actions-N.txt, for
# desktop_replay. The X server is checked before every use: one that ended is reported as such, never
# handed to xdotool or import.
#
# Each test has a server, a home and temporary files of its own (OUT/home, OUT/tmp), so that tests
# run side by side. The screen is hashed by DESKTOP_SCREEN_WATCH (screen_watch), which reads it again
# only after something was drawn; without it, by ImageMagick's import.

desktop_deadline=$((SECONDS + ${DESKTOP_BUDGET:-540}))
# The File menu's items: y on the screen, the main window at its first place.
file_open_recording_y=75 file_open_settings_y=96 file_save_settings_y=118 file_new_settings_y=141
file_export_y=163 file_sampling_y=192 file_start_y=214 file_occlusion_y=236 file_save_recording_y=258
file_print_y=287 file_preview_y=309 file_picture_y=330 file_close_y=359 file_exit_y=388
desktop_still=3 # checks 0.2 s apart that find the screen and the program still
# ctest gives the tests' leak check; the same one when a test is run by hand.
desktop_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export LSAN_OPTIONS=${LSAN_OPTIONS:-use_tls=0:suppressions=$desktop_tests/lsan.supp}
desktop_out=
desktop_xvfb=
desktop_size=
desktop_launches=0
desktop_actions=/dev/null
app=
app_status=
desktop_step="starting"
desktop_display=
desktop_bound=0
desktop_last="" # the last input given, for failures
screen=
app_time=
waited_time=0

step() {
    desktop_step=$1
    echo "$SECONDS s: $1"
}

fail() {
    echo "FAILED at step \"$desktop_step\": $1"
    [ -n "$desktop_out" ] && x_alive && import -window root "$desktop_out/failed.png" 2>/dev/null
    exit 1
}

# The waits poll without starting a process: on a virtual machine, starting one costs tens of
# milliseconds of processor time, which side by side tests would take from each other. Naps are reads
# that time out on a pipe nobody writes to; /proc and the screen watcher are read by the shell.
desktop_nap=

nap() {
    if [ -n "$desktop_nap" ]; then
        read -r -t "$1" -u "$desktop_nap" _ || :
    else
        sleep "$1"
    fi
}

# What is left of the test's budget (at least a second), or DESKTOP_TIMEOUT when that is less, into
# desktop_bound.
scale_bound() {
    desktop_bound=$((desktop_deadline - SECONDS))
    ((desktop_bound < 1)) && desktop_bound=1
    [ -n "${DESKTOP_TIMEOUT:-}" ] && ((DESKTOP_TIMEOUT < desktop_bound)) && desktop_bound=$DESKTOP_TIMEOUT
    return 0
}

# The Xvfb started is running and answers.
x_alive() {
    [ -n "$desktop_xvfb" ] && kill -0 "$desktop_xvfb" 2>/dev/null && xdpyinfo >/dev/null 2>&1
}

# Before each use of the X server: one that ended is reported, one that does not answer is waited for
# (through the screen watcher's round trip when it runs).
need_x() {
    [ -n "$desktop_xvfb" ] || return 0
    kill -0 "$desktop_xvfb" 2>/dev/null || fail "the X server ($desktop_display) ended"
    scale_bound
    if [ -n "${SCREEN_WATCH_PID:-}" ] && echo sync >&"${SCREEN_WATCH[1]}" 2>/dev/null; then
        read -r -t "$desktop_bound" _ <&"${SCREEN_WATCH[0]}" && return 0
        kill -0 "$desktop_xvfb" 2>/dev/null || fail "the X server ($desktop_display) ended"
        fail "the X server ($desktop_display) does not answer"
    fi
    xdpyinfo >/dev/null 2>&1 && return 0
    local deadline=$((SECONDS + desktop_bound))
    until xdpyinfo >/dev/null 2>&1; do
        kill -0 "$desktop_xvfb" 2>/dev/null || fail "the X server ($desktop_display) ended"
        [ "$SECONDS" -ge "$deadline" ] && fail "the X server ($desktop_display) does not answer"
        nap 0.2
    done
}

# Ends Xvfb and waits for it to be gone (killed after 10 s): the next test's server then starts on a
# machine where no server of an earlier test is still ending.
end_xvfb() {
    local pid=$1 tries=0
    kill "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -eq 100 ] && kill -9 "$pid" 2>/dev/null
        [ "$tries" -gt 150 ] && return 0
        nap 0.1
    done
}

desktop_finish() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null
    [ -n "${SCREEN_WATCH_PID:-}" ] && kill "$SCREEN_WATCH_PID" 2>/dev/null
    [ -n "$desktop_xvfb" ] && end_xvfb "$desktop_xvfb"
    return 0
}

desktop_start() {
    desktop_out=$1
    desktop_size=${2:-1280x1024}
    local tool
    for tool in Xvfb xdotool import xdpyinfo; do
        command -v $tool >/dev/null || {
            echo "skipped: $tool is not installed"
            exit 77
        }
    done
    rm -rf "$desktop_out" && mkdir -p "$desktop_out/home" "$desktop_out/tmp" "$desktop_out/work"
    # ImageMagick's threads spin waiting for each other on a busy machine: one thread takes a third
    # less processor time, which the tests running beside it need.
    export MAGICK_THREAD_LIMIT=1
    export HOME=$desktop_out/home TMPDIR=$desktop_out/tmp XDG_CONFIG_HOME=$desktop_out/home/.config
    export XDG_DATA_HOME=$desktop_out/home/.local/share XDG_CACHE_HOME=$desktop_out/home/.cache
    # Without -noreset, the server starts afresh whenever its last client leaves, and drops a client
    # still connecting meanwhile: the program starting while xdotool polls for its window. Without -r,
    # a key that xdotool, held up on a busy machine, releases more than 660 ms after pressing it is
    # repeated: "exported" typed as "exporttted".
    exec 3< <(Xvfb -displayfd 1 -noreset -r -screen 0 "${desktop_size}x24" -nolisten tcp 2>/dev/null)
    desktop_xvfb=$!
    mkfifo "$desktop_out/nap" && exec {desktop_nap}<>"$desktop_out/nap"
    local number
    scale_bound
    read -r -t "$desktop_bound" number <&3 || {
        echo "FAILED: Xvfb did not start"
        exit 1
    }
    [ -n "$number" ] || {
        echo "FAILED: Xvfb gave no display number"
        exit 1
    }
    export DISPLAY=:$number
    desktop_display=$DISPLAY
    trap desktop_finish EXIT
    if [ -x "${DESKTOP_SCREEN_WATCH:-}" ]; then
        coproc SCREEN_WATCH { "$DESKTOP_SCREEN_WATCH" 2>/dev/null; }
    fi
}

desktop_launch() {
    desktop_launches=$((desktop_launches + 1))
    desktop_actions=$desktop_out/actions-$desktop_launches.txt
    : >"$desktop_actions"
    # The program's working folder, which its file dialogs open on, is one of the test's own that nothing
    # writes to: the folder ctest runs in changes while other tests run, and the headless replay of
    # the same input starts there too.
    (cd "$desktop_out/work" && exec "$@") >"$desktop_out/stdout.txt" 2>"$desktop_out/stderr.txt" &
    app=$!
}

# Polls COMMAND... every 0.1 s until it succeeds; false after the timeout, scaled by the load.
poll_seconds=0
poll() {
    scale_bound
    local start=$SECONDS deadline=$((SECONDS + desktop_bound))
    until "$@"; do
        poll_seconds=$((SECONDS - start))
        [ "$SECONDS" -ge "$deadline" ] && return 1
        nap 0.1
    done
}

window_exists() {
    need_x
    xdotool search --name "$1" >/dev/null 2>&1
}
window_gone() { ! window_exists "$1"; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
app_running() { [ -n "$app" ] && kill -0 "$app" 2>/dev/null; }
app_ended() { ! app_running; }

# A wait fails at once when the program ended meanwhile, with what it wrote on standard error.
ended_early() {
    app_running && return 1
    tail -20 "$desktop_out/stderr.txt" 2>/dev/null
    x_alive || fail "the program ended while waiting for $1; the X server ($desktop_display) no longer answers"
    fail "the program ended while waiting for $1"
}
window_or_end() { window_exists "$1" || ended_early "a window named '$1'"; }
wait_window() { poll window_or_end "$1" || fail "no window named '$1' after ${poll_seconds} s$(after_last)$(windows_shown)"; }
wait_no_window() { poll window_gone "$1" || fail "the window named '$1' stays after ${poll_seconds} s$(after_last)"; }

file_still() {
    [ -f "$1" ] || return 1
    local size
    size=$(stat -c %s "$1")
    nap 0.2
    [ "$size" = "$(stat -c %s "$1")" ]
}
wait_file() { poll file_still "$1" || fail "no file $1 after ${poll_seconds} s"; }

# The names of the windows shown, for failures.
windows_shown() {
    local names
    names=$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed "s/.*/'&'/" | paste -sd, -)
    echo "${names:+; windows shown: $names}"
}
wait_exit() {
    poll app_ended || fail "the program is still running after ${poll_seconds} s$(after_last)$(windows_shown)"
    wait "$app"
    app_status=$?
    app=
}

# A hash of what the screen shows, into screen.
screen_hash() {
    scale_bound
    if [ -n "${SCREEN_WATCH_PID:-}" ] && echo hash >&"${SCREEN_WATCH[1]}" 2>/dev/null &&
        read -r -t "$desktop_bound" screen <&"${SCREEN_WATCH[0]}"; then
        return
    fi
    need_x
    screen=$(import -window root rgb:- 2>/dev/null | md5sum | cut -d' ' -f1)
}

# The processor time the program has taken so far (clock ticks), into app_time; empty once it ended.
app_ticks() {
    local stat
    app_time=
    [ -n "$app" ] && read -r stat 2>/dev/null <"/proc/$app/stat" || return 0
    set -- ${stat##*) }
    app_time=$((${12} + ${13}))
}

# The time the program's and the X server's main threads have waited for a processor so far
# (nanoseconds), into waited_time: on a busy machine, a program that has not yet had the processor to
# draw is not idle, though it takes no processor time. A timer's wake-ups wait too, but only for a
# part of the time.
waited() {
    local pid ran waits
    waited_time=0
    for pid in $app $desktop_xvfb; do
        read -r ran waits _ 2>/dev/null <"/proc/$pid/schedstat" && waited_time=$((waited_time + waits))
    done
    return 0
}

# The screen differs from the hash BEFORE (when one is given), then holds still for 0.6 s while the
# program takes no more processor time than its timers do and it and the X server wait for a
# processor less than half the time (a program that has not drawn yet on a loaded machine is still
# working, though the screen does not change).
settle() {
    local before=${1:-} start=$SECONDS deadline last ticks waits at at_now still=0
    scale_bound
    deadline=$((SECONDS + desktop_bound))
    if [ -n "$before" ]; then
        while screen_hash && [ "$screen" = "$before" ]; do
            [ "$SECONDS" -ge "$deadline" ] && fail "the screen did not change$(after_last) in $((SECONDS - start)) s"
            app_running || ended_early "the screen to change$(after_last)"
            nap 0.1
        done
    fi
    screen_hash && app_ticks && waited
    last=$screen ticks=$app_time waits=$waited_time at=${EPOCHREALTIME/./}
    while [ "$still" -lt "$desktop_still" ]; do
        [ "$SECONDS" -ge "$deadline" ] && fail "the screen does not hold still$(after_last), after $((SECONDS - start)) s"
        nap 0.2
        screen_hash && app_ticks && waited
        at_now=${EPOCHREALTIME/./}
        if [ "$screen" = "$last" ] && [ $((${app_time:-0} - ${ticks:-0})) -le 1 ] &&
            [ $(((waited_time - waits) / 1000)) -lt $(((at_now - at) / 2)) ]; then
            still=$((still + 1))
        else
            still=0 last=$screen
        fi
        ticks=$app_time waits=$waited_time at=$at_now
    done
}

# xdotool, once the X server is known to answer.
xdo() {
    need_x
    xdotool "$@"
}

act() {
    desktop_last=$*
    echo "$*" >>"$desktop_actions"
}
# The input the failure of a wait follows.
after_last() { [ -n "$desktop_last" ] && echo " after \"$desktop_last\""; }

click() {
    local before
    screen_hash
    before=$screen
    act click "$1" "$2"
    xdo mousemove "$1" "$2" click 1
    settle "$before"
}
click_still() {
    act click "$1" "$2"
    xdo mousemove "$1" "$2" click 1
    settle
}
# The screen position of the window named NAME (its first match), as "X Y".
window_origin() {
    local id
    need_x
    id=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] || fail "no window named '$1'"
    xdotool getwindowgeometry --shell "$id" | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'
}
click_in() {
    local origin
    origin=($(window_origin "$1"))
    click $((origin[0] + $2)) $((origin[1] + $3))
}
click_still_in() {
    local origin
    origin=($(window_origin "$1"))
    click_still $((origin[0] + $2)) $((origin[1] + $3))
}
right_click() {
    local before
    screen_hash
    before=$screen
    act rightclick "$1" "$2"
    xdo mousemove "$1" "$2" click 3
    settle "$before"
}
click_last() {
    act click "$1" "$2"
    xdo mousemove "$1" "$2" click 1
}
drag() {
    local before
    screen_hash
    before=$screen
    act drag "$1" "$2" "$3" "$4"
    xdo mousemove "$1" "$2" mousedown 1
    xdo mousemove "$(((($1) + ($3)) / 2))" "$(((($2) + ($4)) / 2))"
    xdo mousemove "$3" "$4" mouseup 1
    settle "$before"
}
# Whether a table that left the desktop (TABLE: a line of column titles, then lines led by a loop's
# number; cells separated by SEP) shows for its first loop the values vantrel analyze wrote
# (ANALYZED), to the four digits shown, in 20 columns at least; says where not.
agrees_with_analysis() {
    awk -v sep="$1" '
        BEGIN { FS = sep }
        FNR == NR { sub(/\r$/, ""); $0 = $0 }
        FNR == 1 && FNR != NR { FS = "\t"; $0 = $0 }
        FNR == NR && !titled { if ($0 == "") next; titled = 1
            for (i = 2; i <= NF; i++) { name = $i; gsub("µ", "u", name); title[i] = name }; next }
        FNR == NR && loop == "" && $1 ~ /^[0-9]+$/ { loop = $1; for (i = 2; i <= NF; i++) shown[i] = $i; next }
        FNR == NR { next }
        FNR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
        $1 == loop {
            found = 1
            for (i in title) {
                if (!(title[i] in column) || shown[i] == "") continue
                v = $(column[title[i]]); d = shown[i] - v; if (d < 0) d = -d; if (v < 0) v = -v
                if (d > 5e-4 * v + 1e-9) { print title[i] ": " shown[i] " shown, " $(column[title[i]]) " analysed"; failed = 1; exit }
                compared++
            }
        }
        END { if (!failed && (!found || compared < 20)) { print "loop " loop ": " compared " values compared"; failed = 1 }
              exit failed }
    ' "$2" "$3"
}
# A key that may leave the screen as it was (Ctrl+C), then settle.
press_still() {
    act key "$1"
    xdotool key "$1"
    settle
}
type_text() {
    act type "$1"
    xdo type --delay 20 "$1"
    settle
}
press() {
    local before
    screen_hash
    before=$screen
    act key "$1"
    xdo key "$1"
    settle "$before"
}
answer_file_dialog() {
    wait_window "$1"
    settle
    click_still_in "$1" 186 201
    press_still ctrl+a
    type_text "$2"
    press Return
    wait_no_window "$1"
}
# Export Picture's size dialog answered with the size it proposes (OK).
answer_picture_size() {
    wait_window "^Picture Size$"
    settle
    click_in "^Picture Size$" 140 110
    wait_no_window "^Picture Size$"
}
shot() {
    act shot "$1"
    need_x
    import -window root "$desktop_out/$1.png"
}

pixel=
pixel_at() {
    scale_bound
    if [ -n "${SCREEN_WATCH_PID:-}" ] && echo "pixel $1 $2" >&"${SCREEN_WATCH[1]}" 2>/dev/null &&
        read -r -t "$desktop_bound" pixel <&"${SCREEN_WATCH[0]}"; then
        return
    fi
    need_x
    pixel=$(import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}')
    pixel=${pixel#\#}
}
pixel_is() {
    pixel_at "$1" "$2"
    if [ "${3:0:1}" = "!" ]; then
        [[ ! $pixel =~ ^(${3:1})$ ]]
    else
        [[ $pixel =~ ^($3)$ ]]
    fi
}
pixel_or_end() { pixel_is "$1" "$2" "$3" || { [ -z "$app" ] || app_running || ended_early "$4"; return 1; }; }
wait_pixel() {
    poll pixel_or_end "$1" "$2" "$3" "$4" ||
        fail "$4: the pixel at $1,$2 is #$pixel after ${poll_seconds} s$(after_last)"
}

# The screenshots of the first launch against the same screens drawn headless. Text and lines are
# drawn by the same code both ways, so the pictures must match but for DESKTOP_TOLERANCE pixels
# (default 0.1% of the screen) differing by more than 10% in a colour: room for the pointer's hover
# effects, not for a window misplaced, unpainted or left stale. The replay counts them as it draws each
# screen (OUT/headless/differing.txt); a screen over the tolerance is shown in NAME-difference.png (or
# NAME-stale.png).
compare_headless() {
    local replay=$1 headless=$desktop_out/headless
    shift
    step "the same input replayed headless"
    mkdir -p "$headless"
    (cd "$desktop_out/work" && DESKTOP_SCREENSHOTS=$desktop_out exec "$replay" "$desktop_out/actions-1.txt" \
        "$headless" "$desktop_size" "$@") >"$headless/stdout.txt" 2>"$headless/stderr.txt" || {
        cat "$headless/stderr.txt"
        fail "the headless replay failed"
    }
    local width=${desktop_size%x*} height=${desktop_size#*x}
    local allowed=${DESKTOP_TOLERANCE:-$((width * height / 1000))} name counts
    for name in $(awk '$1 == "shot" { print $2 }' "$desktop_out/actions-1.txt"); do
        counts=($(awk -v name="$name" '$1 == name { n = $2 " " $3 } END { print n }' "$headless/differing.txt" 2>/dev/null))
        [ -f "$headless/$name.png" ] && [ "${#counts[@]}" = 2 ] || fail "the headless replay drew no $name"
        echo "$name: ${counts[0]} pixels differ from the headless drawing"
        [ "${counts[0]}" -le "$allowed" ] || {
            compare -fuzz 10% "$desktop_out/$name.png" "$headless/$name.png" "$headless/$name-difference.png" 2>/dev/null
            fail "$name differs from the same screen drawn headless in ${counts[0]} pixels (at most $allowed)"
        }
        echo "$name: ${counts[1]} pixels differ once every window is painted again"
        [ "${counts[1]}" -le "$allowed" ] || {
            compare -fuzz 10% "$headless/$name.png" "$headless/$name-repainted.png" "$headless/$name-stale.png" 2>/dev/null
            fail "$name has ${counts[1]} stale pixels, which a new painting changes (at most $allowed)"
        }
    done
}

replay_writes() {
    local replay=$1 file
    shift
    for file in "$@"; do mv "$desktop_out/$file" "$desktop_out/on-screen-$file"; done
    compare_headless "$replay" "${open_arguments[@]}"
    for file in "$@"; do
        cmp -s "$desktop_out/$file" "$desktop_out/on-screen-$file" || fail "the headless replay wrote another $file"
    done
}

# The number of PICTURE's pixels whose colour (r, g, b from 0 to 255) meets the awk CONDITION, counted
# over its histogram: ImageMagick's -fx, which evaluates its expression pixel by pixel, takes seconds
# of processor time for a page and minutes on a busy machine.
pixels_where() {
    convert "$1" -alpha off -depth 8 -format %c histogram:info:- |
        awk -F'[(,)]' "{ r = \$2; g = \$3; b = \$4 } $2 { n += \$1 } END { print n + 0 }"
}

workflow_mode() {
    click 173 51
    click 218 476
    wait_window "Tarvik Workflow Mode"
    settle
    click_in "Tarvik Workflow Mode" 18 98
    click_in "Tarvik Workflow Mode" 219 141
    wait_no_window "Tarvik Workflow Mode"
    settle
}
workflow_off() { workflow_mode; }

settings_with() {
    click 173 51
    click 197 104
    wait_window "Tarvik Settings"
    settle
    click_still_in "Tarvik Settings" "$1" "$2"
    click_in "Tarvik Settings" 533 513
    wait_no_window "Tarvik Settings"
    settle
}
analyse_whole_channel() { settings_with 423 41; }

# The prompt "Save Changes" when the program holds unsaved settings or samples, answered Discard;
# without a prompt, the window NEXT comes (or, without NEXT, the program ends).
discard_if_asked() {
    poll prompt_or_next "${1:-}" || fail "neither the prompt nor ${1:-the end} after ${poll_seconds} s"
    window_exists "Save Changes" || return 0
    settle
    local origin
    origin=($(window_origin "Save Changes"))
    click_last $((origin[0] + 248)) $((origin[1] + 86))
    wait_no_window "Save Changes"
}
prompt_or_next() {
    if [ -n "$1" ]; then
        window_exists "Save Changes" || window_exists "$1"
    else
        app_ended || window_exists "Save Changes"
    fi
}

exit_from_menu() {
    click 44 51
    click_last 60 "$file_exit_y"
    discard_if_asked
    wait_exit
    [ "$app_status" = 0 ] || {
        tail -40 "$desktop_out/stderr.txt"
        fail "vantrel open ended with status $app_status"
    }
}

views_tiled() {
    click 173 51
    click 200 133
    click 173 51
    click 220 177
    click 229 51
    click 235 75
}

prepared_settings() {
    local file=$1 macro=$desktop_out/prepared.mac
    shift
    echo 'Call Doc.SetESPVRegressionType(RegressionType:="Linear")' >"$macro"
    "${vantrel:?}" analyze "$@" --run "$macro" --save-settings "$file" >/dev/null 2>"$file.txt" || {
        cat "$file.txt"
        fail "vantrel analyze $* --save-settings $file failed"
    }
}

open_arguments=()
open_analysed() {
    local title=$1 recording=$2
    shift 2
    # In a folder of their own: a file dialog starts there and lists the same files on the screen and
    # in the headless replay.
    mkdir -p "$desktop_out/settings"
    prepared_settings "$desktop_out/settings/analysed.vset" "$recording" "$@"
    open_arguments=("$recording" --settings "$desktop_out/settings/analysed.vset")
    desktop_launch "${vantrel:?}" open "${open_arguments[@]}"
    wait_window "$title"
    settle
}

screen_changes=0
desktop_last_screen=
screen_changed() {
    screen_hash
    [ "$screen" != "$desktop_last_screen" ] && screen_changes=$((screen_changes + 1)) desktop_last_screen=$screen
    [ "$screen_changes" -ge "$1" ]
}
