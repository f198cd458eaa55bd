#!/usr/bin/env bash
# The include check against a small tree with one include per rule, allowed
# and forbidden: it must name exactly the forbidden lines (file:line) and fail,
# and pass the same tree once they are gone.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() {  # put FILE LINE...: writes a source file of the given lines
    mkdir -p "$tree/$(dirname "$1")"
    local f=$1
    shift
    printf '%s\n' "$@" >"$tree/$f"
}
put engine/physics/Physics.h '#pragma once' '#include <vector>' '#include "engine/scene/Scene.h"' \
    '#include "game/shared/GamePlayDatas.h"'
put engine/render/Camera.cpp '#include "engine/render/Render.h"' '  #  include <content/Scenes.h>' \
    '#include "detail/Batch.h"' '#include "../../app/Options.h"'
put game/shared/BallRules.cpp '#include "game/services/DataManager.h"' '#include "content/shared/PlayCourt.h"'
put game/arcade/Balls.cpp '#include "game/playui/UIManager.h"' '#include "game/shared/BallRules.h"' \
    '#include "game/distance/DistanceBall.h"'
put game/distance/DistanceBall.cpp '#include "game/playui/ShowADS.h"' '#include "../arcade/Balls.h"'
put game/classic/Ball.cpp '#include "game/classic/Shooter.h"' '#include "game/audio/SoundEFX.h"' \
    '#include "game/arcade/ThrowBall.h"'
put content/arcade/ArcadeScene.cpp '#include "game/arcade/Balls.h"' '#include "app/Platform.h"'
put app/main.cpp '#include "content/Scenes.h"' '#include "engine/gl/GL.h"'

expected='content/arcade/ArcadeScene.cpp:2: forbidden include "app/Platform.h": content includes no app or server
engine/physics/Physics.h:4: forbidden include "game/shared/GamePlayDatas.h": the engine includes no game, content, app or server
engine/render/Camera.cpp:2: forbidden include "content/Scenes.h": the engine includes no game, content, app or server
engine/render/Camera.cpp:4: forbidden include "../../app/Options.h": the engine includes no game, content, app or server
game/arcade/Balls.cpp:3: forbidden include "game/distance/DistanceBall.h": the modes do not include each other
game/classic/Ball.cpp:3: forbidden include "game/arcade/ThrowBall.h": classic includes no other mode
game/distance/DistanceBall.cpp:2: forbidden include "../arcade/Balls.h": the modes do not include each other
game/shared/BallRules.cpp:2: forbidden include "content/shared/PlayCourt.h": the game includes no content, app or server'

status=0
got=$(bash "$check" "$tree" 2>/dev/null) || status=$?
if [ "$status" -ne 1 ]; then
    echo "FAIL: the check exited $status on a tree with forbidden includes, not 1"
    exit 1
fi
if [ "$got" != "$expected" ]; then
    echo "FAIL: the check named other lines than the forbidden ones"
    diff <(echo "$expected") <(echo "$got") || true
    exit 1
fi

# Without the forbidden lines the same tree passes.
while IFS=: read -r file line _; do sed -i "${line}s/.*/\/\/ removed/" "$tree/$file"; done <<<"$expected"
if ! out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: the check still fails once the forbidden includes are gone:"
    echo "$out"
    exit 1
fi
echo "ok: the check names every forbidden include and passes the rest"
