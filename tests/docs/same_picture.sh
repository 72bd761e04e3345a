#!/usr/bin/env bash
# Holds a picture drawn again to the one kept: the same size, and at most one pixel in a thousand
# differing by more than 10 % (text and lines are drawn with one pinned font, so a change shows in many
# more). Names both pictures and writes the difference beside them when they differ.
#   same_picture.sh KEPT DRAWN DIFFERENCE.png
set -uo pipefail
kept=$1 drawn=$2 difference=$3
size() { identify -format '%wx%h' "$1" 2>/dev/null; }
if [ "$(size "$kept")" != "$(size "$drawn")" ]; then
    echo "FAILED: $drawn is $(size "$drawn"), the kept $kept is $(size "$kept")"
    exit 1
fi
read -r width height < <(identify -format '%w %h\n' "$kept")
pixels=$((width * height))
count=$(compare -metric AE -fuzz 10% "$kept" "$drawn" null: 2>&1 >/dev/null)
count=${count%% *}
if ! [ "${count%.*}" -le $((pixels / 1000)) ] 2>/dev/null; then
    compare -fuzz 10% "$kept" "$drawn" "$difference" 2>/dev/null
    echo "FAILED: $drawn differs from the kept $kept in $count of $pixels pixels; the difference: $difference"
    exit 1
fi
