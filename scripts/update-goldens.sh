#!/bin/sh
# Records the golden images of the image tests anew (tests/golden/*.png) from
# the current build. The only way goldens change: look at every changed
# picture before committing it.
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cmake --build "$build" --target tavrel_render_tests -j 2
TAVREL_UPDATE_GOLDENS=1 "$build/tavrel_render_tests" --gtest_filter='Golden.*:*/CampaignGolden.*'
git status --short tests/golden
