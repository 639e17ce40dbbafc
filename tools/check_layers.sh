#!/bin/sh
# Fails when a source includes a header from a layer above its own:
# platform/ may include only platform/; ads/ may not include game/ or app/;
# game/ may not include app/, and reaches ads/ only through its entry headers
# (the ads manager, haptics and the loading screen), so the rest of ads/ can
# change without touching the game.
root="${1:-.}"
cd "$root" || exit 2
status=0
# An include of <dir>/..., also written relative ("../../ads/...").
include_of() { echo "#include[[:space:]]*[<\"](\\.\\./)*($1)/"; }
report() {
    if [ -n "$2" ]; then
        echo "layer violation in $1:"; echo "$2"; status=1
    fi
}
check() {
    dir="$1"; pattern="$2"
    [ -d "$dir" ] || return 0
    report "$dir" "$(grep -rnE "$(include_of "$pattern")" "$dir" --include='*.h' --include='*.cpp' || true)"
}
check platform 'game|ads|app'
check ads 'game|app'
check game 'app'

game_entries_into_ads='ads/core/AdsManager\.h|ads/engagement/ZebHaptics\.h|ads/engagement/ZebLoading\.h'
if [ -d game ]; then
    hits=$(grep -rnE "$(include_of ads)" game --include='*.h' --include='*.cpp' |
        grep -vE "#include[[:space:]]*[<\"](\\.\\./)*($game_entries_into_ads)[>\"]" || true)
    if [ -n "$hits" ]; then
        echo "game/ reaches ads/ only through ads/core/AdsManager.h, ads/engagement/ZebHaptics.h and ads/engagement/ZebLoading.h:"
        report game "$hits"
    fi
fi
# Graphics and window APIs stay in the front-end libraries (platform/render/gles,
# platform/window) and the app, so the game, the ads and the engine core never
# depend on a display.
gfx='#include[[:space:]]*[<"](GLES[0-9]*|EGL|SDL2|SDL|KHR)/|#include[[:space:]]*[<"](SDL|imgui)[^/]*\.h[>"]'
for dir in platform ads game; do
    [ -d "$dir" ] || continue
    hits=$(grep -rnE "$gfx" "$dir" --include='*.h' --include='*.cpp' |
        grep -vE '^platform/(render/gles|window)/' || true)
    if [ -n "$hits" ]; then
        echo "graphics and window headers belong in platform/render/gles, platform/window and app/:"
        report "$dir" "$hits"
    fi
done
exit $status
