#!/bin/sh
# Writes the sample promotion set for the in-house slots into OUT_DIR:
# pictures of three invented apps, two short promo videos, and the two
# descriptors (apps.json, videos.json) whose addresses use the "{promo}/"
# form that `tavrel run` resolves to this folder. Needs Debian's ffmpeg.
#   scripts/make-promo-set.sh OUT_DIR
set -eu
out=${1:?usage: make-promo-set.sh OUT_DIR}
command -v ffmpeg >/dev/null 2>&1 || { echo "make-promo-set: ffmpeg is not installed" >&2; exit 1; }
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# Pictures: one colour card per app, 320 x 180.
ff -f lavfi -i color=c=0x2a6f97:size=320x180 -frames:v 1 "$out/lanternkeep.png"
ff -f lavfi -i color=c=0xc9732f:size=320x180 -frames:v 1 "$out/rooftopcourier.png"
ff -f lavfi -i color=c=0x5b8c3a:size=320x180 -frames:v 1 "$out/quarrydash.png"
# Videos: 2 s and 3 s test patterns at 15 frames a second.
ff -f lavfi -i testsrc=size=320x180:rate=15:duration=2 -c:v mpeg4 -q:v 8 -pix_fmt yuv420p "$out/promo0.mp4"
ff -f lavfi -i testsrc2=size=320x180:rate=15:duration=3 -c:v mpeg4 -q:v 8 -pix_fmt yuv420p "$out/promo1.mp4"

# The addresses inside the descriptors are file:// ones of this folder.
abs=$(cd "$out" && pwd)
cat > "$out/apps.json" <<JSON
{"AppsList-Android": [
  {"AppTitle": "Lantern Keep", "IconUrl": "file://$abs/lanternkeep.png", "Id": "com.tavrelstudio.lanternkeep"},
  {"AppTitle": "Rooftop Courier", "IconUrl": "file://$abs/rooftopcourier.png", "Id": "com.tavrelstudio.rooftopcourier"},
  {"AppTitle": "Quarry Dash", "IconUrl": "file://$abs/quarrydash.png", "Id": "com.tavrelstudio.quarrydash"}
]}
JSON
cat > "$out/videos.json" <<JSON
{"AppsList-Android": [
  {"AppTitle": "Lantern Keep", "IconUrl": "file://$abs/promo0.mp4", "Id": "com.tavrelstudio.lanternkeep"},
  {"AppTitle": "Quarry Dash", "IconUrl": "file://$abs/promo1.mp4", "Id": "com.tavrelstudio.quarrydash"}
]}
JSON
