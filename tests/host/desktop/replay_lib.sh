# Shared by the tests that replay input headless (sourced): desktop_replay run on a list of actions,
# judged by its status and standard error.
#   replay_case NAME [DIR [ARGUMENT...]]
#                            the actions on standard input (one a line) replayed as case NAME (in DIR,
#                            the working directory of vantrel open, given the ARGUMENTs): status 0 and
#                            no sanitizer's report, else FAILED and exit 1. Needs $replay
#                            (desktop_replay) and $out.
#   fail MESSAGE             FAILED: MESSAGE, exit 1

fail() {
    echo "FAILED: $1"
    exit 1
}

replay_case() {
    local name=$1 dir=${2:-.} status
    shift $(($# < 2 ? $# : 2))
    cat >"$out/$name.txt"
    (cd "$dir" && "$replay" "$out/$name.txt" "$out" 1280x1024 "$@") >"$out/$name-stdout.txt" 2>"$out/$name-stderr.txt"
    status=$?
    if [ "$status" != 0 ] || grep -q "Sanitizer\|runtime error" "$out/$name-stderr.txt"; then
        tail -30 "$out/$name-stderr.txt"
        fail "$name: the program ended with status $status"
    fi
    echo "$name: replayed"
}
