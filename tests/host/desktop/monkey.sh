#!/bin/bash
# The desktop monkey (desktop_monkey, `vantrel open` on a headless screen under the sanitizers) for as
# long as asked: started again after each end (File > Exit, a crash), each time with the next seed, it
# is given bad files to open besides good ones. A crash, a sanitizer's report or a run that hangs is
# shown with the last actions before it and the report, and its folder is kept in OUT; the last line
# gives the figures: actions, minutes, runs, crashes, sanitizer reports, hangs. Fails when any of the
# last three is not 0. A run that hangs leaves the stack of every thread (gdb's, where gdb is
# installed) in its folder's stack.txt, and AddressSanitizer's of the thread the SIGABRT that ends it
# reaches in stderr.txt.
# The monkey saves and exports wherever the file dialogs let it go, over any file it may write: each
# run has a private view of the file system in which only its own folder is writable (a mount
# namespace, unshare). Where none can be made the monkey does not run (exit 77, skipped).
# usage: monkey.sh MONKEY VANTREL OUT [--seconds N] [--seed S]
set -u
monkey=$(realpath "$1") vantrel=$(realpath "$2") out=$(realpath -m "$3")
shift 3
seconds=60 seed=1
while (($#)); do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "monkey: unknown option $1" >&2; exit 2 ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS=${LSAN_OPTIONS:-use_tls=0:suppressions=$here/../../lsan.supp}
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_abort=1
rm -rf "$out" && mkdir -p "$out/files"

# confined FOLDER COMMAND...: COMMAND in FOLDER, with the whole file system read-only but FOLDER; unshare
# and sh each take the place of the one before, so that COMMAND is the process started.
confined=(unshare --mount --propagation private -- sh -c
    'dir=$1; shift; mount --bind "$dir" "$dir" && mount -o remount,bind,ro / && cd "$dir" && exec "$@"' confined)
mkdir -p "$out/probe"
if ! "${confined[@]}" "$out/probe" sh -c 'touch inside && ! touch ../outside 2>/dev/null'; then
    echo "skipped: no private, read-only view of the file system for the monkey (unshare needs root)"
    exit 77
fi
rm -rf "$out/probe"

# What a person may open from the File menu: good files and bad ones.
files=$out/files
sample=$here/../../../data/mouse-occlusion.csv
"$vantrel" analyze "$sample" --save-settings "$files/good.vset" >/dev/null 2>&1
"$vantrel" analyze "$here/../../../data/mouse-steady.csv" --from 1 --to 3 --save-settings "$files/steady.vset" \
    >/dev/null 2>&1
: >"$files/empty.csv"
head -c 4096 /dev/urandom >"$files/binary.csv"
head -1 "$sample" >"$files/header-only.csv"
head -c 20000 "$sample" >"$files/cut-mid-line.csv"
{ head -1 "$sample"; head -c 2000000 /dev/zero | tr '\0' '7'; } >"$files/long-line.csv"
head -200 "$sample" | tr '\n' '\r' >"$files/cr-only.csv"
head -c 100 "$files/good.vset" >"$files/cut.vset"
head -c 300 /dev/urandom >"$files/random.vset"
mkdir -p "$files/folder.csv"
all=("$sample" "$files"/*)

start=$SECONDS runs=0 actions=0 crashes=0 reports=0 hangs=0 pid=
# The monkey runs in the background, where it would not hear the script's interrupt.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 130' INT TERM
while [ $((SECONDS - start)) -lt "$seconds" ]; do
    left=$((seconds - (SECONDS - start)))
    run=$out/run-$seed
    mkdir -p "$run"
    # A run that outlives its time by far hangs: the stacks of its threads are kept, and it is ended with
    # SIGABRT. unshare and sh each take the place of the one before: the process started is the monkey.
    "${confined[@]}" "$run" "$monkey" "$seed" "$left" "$run" "${all[@]}" >"$run/stdout.txt" 2>"$run/stderr.txt" &
    pid=$! deadline=$((SECONDS + left + 120)) hung= killer=
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 1
    done
    if kill -0 "$pid" 2>/dev/null; then
        hung=1
        # Busy (a program that never waits for input) or blocked: the processor time it takes meanwhile.
        ticks() { local stat; read -r stat <"/proc/$pid/stat" && set -- ${stat##*) } && echo $((${12} + ${13})); }
        before=$(ticks)
        sleep 5
        echo "the monkey took $(($(ticks) - before)) of $((5 * $(getconf CLK_TCK))) clock ticks in 5 s" \
            >"$run/stack.txt"
        if command -v gdb >/dev/null; then
            timeout 120 gdb -p "$pid" -batch -ex "info threads" -ex "thread apply all bt" >>"$run/stack.txt" 2>&1
        fi
        kill -ABRT "$pid"
        (sleep 60 && kill -KILL "$pid" 2>/dev/null) & # one that does not end on SIGABRT either
        killer=$!
    fi
    wait "$pid"
    status=$?
    [ -n "$killer" ] && kill "$killer" 2>/dev/null
    runs=$((runs + 1))
    done_actions=$(wc -l <"$run/actions.txt" 2>/dev/null || echo 0)
    actions=$((actions + done_actions))
    kind=
    if [ -n "$hung" ]; then
        kind="a hang" hangs=$((hangs + 1))
    elif grep -q "ERROR: [A-Za-z]*Sanitizer\|runtime error:" "$run/stderr.txt"; then
        kind="a sanitizer's report" reports=$((reports + 1))
    fi
    if [ -z "$hung" ] && [ "$status" != 0 ]; then
        kind=${kind:-"a crash"} crashes=$((crashes + 1))
    fi
    if [ -n "$kind" ]; then
        echo "monkey: seed $seed ended with $kind (status $status) after $done_actions actions; the last ones:"
        tail -15 "$run/actions.txt" | sed 's/^/    /'
        grep -A40 "ERROR: \|runtime error:" "$run/stderr.txt" | head -60 | sed 's/^/    /'
        [ -s "$run/stack.txt" ] && grep "^the monkey took\|^Thread\|^#" "$run/stack.txt" | head -80 | sed 's/^/    /'
        echo "monkey: kept in $run"
    else
        rm -rf "$run"
    fi
    seed=$((seed + 1))
done
minutes=$(awk -v s=$((SECONDS - start)) 'BEGIN { printf "%.1f", s / 60 }')
echo "monkey: $actions actions in $minutes minutes, $runs runs, $crashes crashes, $reports sanitizer reports," \
    "$hangs hangs"
[ $((crashes + reports + hangs)) = 0 ]
