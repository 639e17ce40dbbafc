#!/bin/sh
# Runs tools/check_layers.sh on small temporary trees: a tree that keeps the
# layer rules passes, and each tree with one offending include fails naming
# the offending file.
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layers.sh"
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that keeps every rule, plus one extra file with the given line.
make_tree() {
    tree="$1"
    mkdir -p "$tree/platform/core" "$tree/ads/core" "$tree/ads/engagement" "$tree/game/core" "$tree/app"
    printf '#include "platform/core/Log.h"\n#include <vector>\n' > "$tree/platform/core/Engine.cpp"
    printf '#include "platform/core/Engine.h"\n#include "ads/core/Adds.h"\n' > "$tree/ads/core/AdsManager.cpp"
    printf '#include "../core/AdsManager.h"\n' > "$tree/ads/engagement/ZebLoading.cpp"
    printf '#include "ads/core/AdsManager.h"\n#include <ads/engagement/ZebHaptics.h>\n#include "../../ads/engagement/ZebLoading.h"\n#include "platform/core/Engine.h"\n' > "$tree/game/core/GameManager.cpp"
    printf '#include "game/core/GameManager.h"\n#include "ads/core/Adds.h"\n' > "$tree/app/main.cpp"
}

expect() {  # expect pass|fail NAME FILE LINE
    want="$1"; name="$2"; file="$3"; line="$4"
    tree="$work/$name"
    make_tree "$tree"
    if [ -n "$file" ]; then
        mkdir -p "$(dirname "$tree/$file")"
        printf '%s\n' "$line" > "$tree/$file"
    fi
    out=$("$script" "$tree" 2>&1); rc=$?
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then
        echo "FAIL $name: expected to pass, got rc=$rc:"; echo "$out"; failures=$((failures + 1))
    elif [ "$want" = fail ] && { [ $rc -eq 0 ] || ! echo "$out" | grep -q "$file"; }; then
        echo "FAIL $name: expected a violation naming $file, got rc=$rc:"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect pass clean_tree "" ""
expect pass game_includes_ads_manager game/story/Door.cpp '#include "ads/core/AdsManager.h"'
expect fail platform_includes_game platform/ui/Canvas.cpp '#include "game/core/UIManager.h"'
expect fail platform_includes_ads platform/net/Http.h '#include <ads/core/AdsManager.h>'
expect fail ads_includes_game ads/core/Adds.cpp '#include "game/core/GameManager.h"'
expect fail ads_includes_app ads/core/Adds.cpp '#include "app/RunCommand.h"'
expect fail game_includes_app game/core/GameManager.h '#include "app/RunCommand.h"'
expect fail game_includes_other_ads_header game/player/CameraManager.cpp '#include "ads/core/Adds.h"'
expect fail game_includes_ads_relative game/story/Door.h '#include "../../ads/networks/LevelPlayAdsManager.h"'
expect fail game_includes_lookalike_of_entry game/core/Hud.cpp '#include "ads/core/AdsManager.hpp"'
expect fail game_includes_entry_from_other_folder game/core/Hud.cpp '#include "ads/banner/AdsManager.h"'
expect pass gles_in_its_library platform/render/gles/Renderer.cpp '#include <GLES3/gl3.h>'
expect pass sdl_in_the_window platform/window/Window.cpp '#include <SDL2/SDL.h>'
expect pass sdl_in_the_app app/Play.cpp '#include <SDL2/SDL.h>'
expect fail game_includes_gl game/core/Hud.cpp '#include <GLES3/gl3.h>'
expect fail platform_core_includes_egl platform/core/Engine.cpp '#include <EGL/egl.h>'
expect fail render_core_includes_sdl platform/render/RenderExtract.cpp '#include "SDL.h"'
expect fail ads_includes_imgui ads/core/Adds.cpp '#include <imgui.h>'

if [ $failures -ne 0 ]; then
    echo "$failures case(s) failed"; exit 1
fi
