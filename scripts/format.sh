#!/usr/bin/env bash
# Formats every C++ file of the repository with .clang-format (clang-format 14,
# Debian 12's), or with --check lists the files it would change and fails.
#   scripts/format.sh            # rewrite in place
#   scripts/format.sh --check    # what CI runs (the format_check test)
# Exits 77 (a skipped test) when no clang-format 14 is installed: another
# version lays some lines out differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
if [ "${1:-}" = "--check" ]; then check=1; fi

tool=""
for t in clang-format-14 clang-format; do
    if command -v "$t" >/dev/null && "$t" --version | grep -q 'version 14\.'; then
        tool=$t
        break
    fi
done
if [ -z "$tool" ]; then
    echo "format: clang-format 14 not found (scripts/install-deps.sh installs it)" >&2
    exit 77
fi

mapfile -t files < <(find engine game content app server tests bench -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) 2>/dev/null | sort)
if [ "$check" -eq 0 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc 2>/dev/null || echo 2)" "$tool" -i
    exit 0
fi
# Each unformatted file: "FILE:LINE:COL: error: code should be clang-formatted".
bad=$(printf '%s\0' "${files[@]}" |
    { xargs -0 -n 20 -P "$(nproc 2>/dev/null || echo 2)" "$tool" --dry-run -Werror 2>&1 || true; } |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    sed 's/$/: not formatted (scripts\/format.sh formats it)/' <<<"$bad"
    exit 1
fi
echo "format: ${#files[@]} files formatted"
