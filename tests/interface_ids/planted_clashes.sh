#!/usr/bin/env bash
# Plants interface ids into a small tree and checks that check-interface-ids
# reports exactly the ids two interfaces share, and passes once they are gone.
#   planted_clashes.sh CHECK
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
plant() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "${@:2}" > "$tree/$1"; }
plant shared.txt '# one interface, two names' '{AAAA0000-0000-0000-0000-000000000001} IID_IOne IID_ITwo'
plant platform/IFirst.h 'inline constexpr IID IID_IFirst = MakeGuid("{6c1f2a92-0000-0000-0000-000000000000}");' \
    'inline constexpr IID IID_IOne = MakeGuid("{AAAA0000-0000-0000-0000-000000000001}");'
# A second name over a line break, in upper case: the same id.
plant document/Second.h '#pragma once' 'inline constexpr IID IID_ISecond =' \
    '    MakeGuid("{6C1F2A92-0000-0000-0000-000000000000}"); // our own id'
plant views/Listed.h 'inline constexpr IID IID_ITwo = MakeGuid("{AAAA0000-0000-0000-0000-000000000001}");'
# One name declared again (a header and its copy), a class id and a build file: no clash.
plant tests/Copy.h 'inline constexpr IID IID_IFirst = MakeGuid("{6C1F2A92-0000-0000-0000-000000000000}");'
plant core/Class.h 'inline constexpr GUID CLSID_Thing = MakeGuid("{6C1F2A92-0000-0000-0000-000000000000}");'
plant build/Generated.h 'inline constexpr IID IID_IBuilt = MakeGuid("{6C1F2A92-0000-0000-0000-000000000000}");'

expected='{6C1F2A92-0000-0000-0000-000000000000}: platform/IFirst.h:1 IID_IFirst, tests/Copy.h:1 IID_IFirst, document/Second.h:2 IID_ISecond'
fail() { echo "planted_clashes: $*" >&2; exit 1; }
run() { status=0; actual="$("$check" "$tree" "$tree/shared.txt" 2>/dev/null)" || status=$?; }
run
[ "$status" -eq 1 ] && [ "$actual" = "$expected" ] || fail "got status $status and:
$actual"

# A third name for a listed id is a clash too.
plant views/Third.h 'inline constexpr IID IID_IThree = MakeGuid("{AAAA0000-0000-0000-0000-000000000001}");'
run
[ "$status" -eq 1 ] && echo "$actual" | grep -q '^{AAAA0000-0000-0000-0000-000000000001}: .*IID_IThree' ||
    fail "a third name for a listed id passed: $actual"

rm "$tree/views/Third.h" "$tree/document/Second.h"
run
[ "$status" -eq 0 ] || fail "a tree without clashes failed: $actual"
echo "planted_clashes: each planted clash reported"
