#!/bin/sh
# Prints the window measures on the offscreen GLES context `tavrel play` and
# `tavrel run --screenshot` draw with: the time from start to the main menu
# drawn, and the frame time (extract + draw) of every campaign level at
# 1280 x 720. Usage: scripts/measure-window.sh [build-folder]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cmake --build "$build" --target tavrel_bench -j 2
"$build/tavrel_bench" --benchmark_filter='BM_StartToMainMenu|BM_RenderCampaignLevel/' \
  --benchmark_counters_tabular=true
