#!/usr/bin/env bash
# Runs the commands a page of the documentation shows, as written, and holds the page to what it
# says they print.
#   page_commands.sh VANTREL PVSIM SOURCE_DIR OUT PAGE.md
#
# A page shows commands in ```console blocks: a line "$ COMMAND" (continued by a trailing backslash)
# is run with bash in a folder of the page's own, where data/ is the repository's sample recordings
# and `vantrel` and `pvsim` are the programs built (`./scripts/vantrel ARGS`, which builds vantrel
# first, runs the one built). The lines after a command, up to the next, are what it prints: each
# must be a line of its standard output or error, but a line ending in "…", whose start must begin
# one; "(status N)" says the command ends with status N (without it, 0), and "(output left out)"
# stands for lines not shown. The commands of a page run one after the other in its folder, so a
# later one reads what an earlier one wrote.
# `vantrel open ...` is run on an X server of the test's own (skipped without Xvfb): the main window
# must show the recording named, then the program is ended as a person ends it, by File > Exit.
# A picture the page shows (![...](images/NAME.png)) that its commands write into images/ in the
# page's folder must be the picture kept beside the page (at most 0.1 % of its pixels differ);
# TARVIK_UPDATE_PICTURES=1 keeps the new one instead, for review in the diff.
set -uo pipefail
vantrel=$1 pvsim=$2 source=$3 out=$4 page=$5
here=$(cd "$(dirname "$0")" && pwd)
pictures=$(dirname "$page")/images

rm -rf "$out" && mkdir -p "$out/bin" "$out/run/images"
ln -s "$vantrel" "$out/bin/vantrel"
ln -s "$pvsim" "$out/bin/pvsim"
ln -s "$source/data" "$out/run/data"
mkdir -p "$out/run/scripts" && ln -s "$vantrel" "$out/run/scripts/vantrel"
export PATH="$out/bin:$PATH"

failures=0
say_fault() {
    echo "FAILED: $(basename "$page"):$1: $2"
    failures=$((failures + 1))
}

# The page's commands, each as three fields, each ended by the byte 0x1f: the line it starts on, the
# command, and what it prints (lines).
commands() {
    awk '
        /^```console[ \t]*$/ { inside = 1; next }
        inside && /^```[ \t]*$/ { flush(); inside = 0; next }
        !inside { next }
        continued { command = command "\n" $0; continued = /\\$/; next }
        /^\$ / { flush(); start = NR; command = substr($0, 3); continued = /\\$/; shown = ""; next }
        start { shown = shown $0 "\n" }
        function flush() {
            if (start) printf "%d\037%s\037%s\037", start, command, shown
            start = 0; command = ""; shown = ""
        }
        END { flush() }
    ' "$page"
}

desktop_ready=0
run_open() {
    local line=$1 command=$2
    if [ "$desktop_ready" -eq 0 ]; then
        command -v Xvfb >/dev/null || { echo "skipped on this machine (no Xvfb): line $line: $command"; return; }
        # The desktop library keeps its own folder; the page's folder stays the program's.
        source "$source/tests/host/desktop/desktop_lib.sh"
        desktop_start "$out/desktop"
        desktop_ready=1
    fi
    step "line $line: $command"
    local words
    read -r -a words <<<"${command#vantrel }"
    (cd "$out/run" && exec "$vantrel" "${words[@]}") >"$out/desktop/stdout.txt" 2>"$out/desktop/stderr.txt" &
    app=$!
    local name=Vantrel recording
    for recording in "${words[@]}"; do
        case "$recording" in *:*) ;; *.csv | *.tsv | *.txt) name=$(basename "$recording") ;; esac
    done
    wait_window "$name"
    settle
    exit_from_menu
}

while IFS= read -r -d $'\x1f' line && IFS= read -r -d $'\x1f' command && IFS= read -r -d $'\x1f' shown; do
    command=${command//.\/scripts\/vantrel/vantrel}
    case "$command" in
    "vantrel open"*)
        run_open "$line" "$command"
        continue
        ;;
    esac
    expected=0
    if [[ "$shown" =~ \(status\ ([0-9]+)\) ]]; then expected=${BASH_REMATCH[1]}; fi
    printed="$out/printed-$line.txt"
    (cd "$out/run" && bash -c "$command") >"$printed" 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        say_fault "$line" "\`$command\` ended with status $status, the page says $expected; it printed:"
        head -20 "$printed"
        continue
    fi
    while IFS= read -r want; do
        case "$want" in "" | "(status "*")" | "(output left out)") continue ;; esac
        if [[ "$want" == *… ]]; then
            grep -qF -- "${want%…}" "$printed" && awk -v p="${want%…}" 'index($0, p) == 1 { found = 1 } END { exit !found }' "$printed" && continue
        else
            grep -qxF -- "$want" "$printed" && continue
        fi
        say_fault "$line" "\`$command\` printed no line \"$want\"; it printed:"
        head -20 "$printed"
    done <<<"$shown"
done < <(commands)

# The pictures the page shows that its commands drew.
for drawn in "$out/run/images"/*.png; do
    [ -e "$drawn" ] || continue
    name=$(basename "$drawn")
    grep -q "](images/$name)" "$page" || continue
    kept="$pictures/$name"
    if [ -n "${TARVIK_UPDATE_PICTURES:-}" ]; then
        mkdir -p "$pictures" && cp "$drawn" "$kept" && echo "kept the new images/$name"
        continue
    fi
    [ -f "$kept" ] || { say_fault 0 "images/$name is drawn but not kept beside the page"; continue; }
    "$here/same_picture.sh" "$kept" "$drawn" "$out/differs-$name" || failures=$((failures + 1))
done
# Every picture the page shows is there.
while IFS= read -r name; do
    [ -f "$pictures/$name" ] || say_fault 0 "the page shows images/$name, which is not there"
done < <(grep -o '](images/[^)]*)' "$page" | sed 's/^](images\///; s/)$//')

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$page"): every command ran as the page says"
