#!/usr/bin/env bash
# Checks every include of the engine, game, content and app sources against
# the layer rules and names each offending line (file:line):
#   - the engine includes no game, content, app or server;
#   - the game includes no content, app or server;
#   - content includes no app or server;
#   - the modes (game/arcade, game/distance, game/classic) do not include
#     each other, so classic includes no other mode.
# An include relative to the including file ("../arcade/X.h") counts as the
# repository path it names.
# Usage: check-includes.sh [REPO_ROOT]; exits 1 when a rule is broken.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

dirs=()
for d in engine game content app; do if [ -d "$d" ]; then dirs+=("$d"); fi; done
if [ ${#dirs[@]} -eq 0 ]; then
    echo "check-includes: no sources under $root" >&2
    exit 2
fi

set +e
grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' "${dirs[@]}" |
    sort -t: -k1,1 -k2,2n |
    awk '
    function normal(path,    n, parts, out, k, i) {
        n = split(path, parts, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".") continue
            if (parts[i] == "..") { if (k > 0) k--; else return ""; continue }
            out[++k] = parts[i]
        }
        path = ""
        for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
        return path
    }
    function top(path) { return substr(path, 1, index(path "/", "/") - 1) }
    function second(path,    rest) { rest = substr(path, index(path, "/") + 1); return top(rest) }
    BEGIN { modes["arcade"]; modes["distance"]; modes["classic"] }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
        text = substr(rest, length(line) + 2)
        inc = text; sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", inc); sub(/[">].*/, "", inc)
        t = top(inc)
        if (t == "engine" || t == "game" || t == "content" || t == "app" || t == "server") target = inc
        else { dir = file; sub(/\/[^\/]*$/, "", dir); target = normal(dir "/" inc) }
        if (target == "") next
        from = top(file); to = top(target); why = ""
        if (from == "engine" && (to == "game" || to == "content" || to == "app" || to == "server"))
            why = "the engine includes no game, content, app or server"
        else if (from == "game" && (to == "content" || to == "app" || to == "server"))
            why = "the game includes no content, app or server"
        else if (from == "content" && (to == "app" || to == "server"))
            why = "content includes no app or server"
        else if (from == "game" && to == "game") {
            a = second(file); b = second(target)
            if (a != b && (a in modes) && (b in modes))
                why = (a == "classic") ? "classic includes no other mode" : "the modes do not include each other"
        }
        if (why != "") { printf "%s:%s: forbidden include \"%s\": %s\n", file, line, inc, why; broken = 1 }
    }
    END { exit broken }'
status=$?
set -e
if [ "$status" -ne 0 ]; then
    echo "check-includes: the layer rules are broken (see docs/architecture.md, Layers)" >&2
    exit 1
fi
echo "check-includes: every include keeps to its layer"
