#!/usr/bin/env bash
# Plants includes into a small tree and checks that check-layers reports
# exactly the forbidden ones, by file and line, and passes once they are gone.
#   planted_violations.sh CHECK TABLE
set -euo pipefail
check="$1"
table="$2"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
# The real table, and a line of a file's own that grants it one more folder.
cp "$table" "$tree.table"
trap 'rm -rf "$tree" "$tree.table"' EXIT
printf 'host/frontend/Exempt.cpp: analysis\n' >> "$tree.table"
table="$tree.table"

plant() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "${@:2}" > "$tree/$1"; }
plant core/Allowed.h '#pragma once' '#include "platform/win32/com.h"' '#include <vector>' '#include "Local.h"'
plant core/Upward.cpp '#include "core/Allowed.h"' '' '#include "module/HostServices.h"'
plant host/frontend/Exempt.cpp '#include "analysis/TarvikData.h"' '#include "host/engine/CalcEngine.h"'
plant host/frontend/Other.cpp '// #include "analysis/TarvikData.h"' '  #  include "analysis/TarvikData.h"'
plant host/desktop/Upward.cpp '#include "host/session/ModuleHost.h"' '#include "host/frontend/Program.h"'
plant host/sampling/Tool.cpp '#include "host/simulation/PvGenerator.h"' '#include "tools/pvsim/Anything.h"'
plant tests/core/anything_test.cpp '#include "library/Anything.h"'
plant build/generated.cpp '#include "views/Anything.h"'

expected='core/Upward.cpp:3: core may not include module
host/desktop/Upward.cpp:2: host/desktop may not include host/frontend
host/frontend/Other.cpp:2: host/frontend may not include analysis
host/sampling/Tool.cpp:2: host/sampling may not include tools/pvsim'
status=0
actual="$("$check" "$tree" "$table" 2>/dev/null)" || status=$?
if [ "$status" -ne 1 ] || [ "$actual" != "$expected" ]; then
    printf 'expected status 1 and:\n%s\ngot status %d and:\n%s\n' "$expected" "$status" "$actual"
    exit 1
fi

rm "$tree/core/Upward.cpp" "$tree/host/desktop/Upward.cpp" "$tree/host/frontend/Other.cpp" "$tree/host/sampling/Tool.cpp"
if ! actual="$("$check" "$tree" "$table")"; then
    printf 'expected the tree without the planted includes to pass, got:\n%s\n' "$actual"
    exit 1
fi

# A table whose folders allow each other in a circle is refused, naming the circle.
printf 'host/com: host/loader\n' >> "$table"
status=0
said="$("$check" "$tree" "$table" 2>&1 >/dev/null)" || status=$?
case "$said" in
*"allow each other in a circle: host/com -> host/loader -> host/com"*) ;;
*) printf 'expected status 2 naming the circle, got status %d and:\n%s\n' "$status" "$said"; exit 1 ;;
esac
[ "$status" -eq 2 ] || { printf 'expected status 2, got %d\n' "$status"; exit 1; }
echo "$actual"
