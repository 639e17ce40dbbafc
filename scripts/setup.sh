#!/bin/sh
# Installs every Debian package the project needs. Idempotent: when all are
# present it does nothing; otherwise it refreshes the package lists once and
# installs what is missing.
set -eu

PACKAGES="
cmake ninja-build g++ clang libclang-rt-14-dev pkg-config git
libgtest-dev libgmock-dev libbenchmark-dev
libglm-dev libbullet-dev librecast-dev nlohmann-json3-dev
zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libfmt-dev
libstb-dev libfribidi-dev libcli11-dev
libharfbuzz-dev libfreetype-dev fonts-noto-core
libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libimgui-dev
ffmpeg libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "setup: installing$missing"
$SUDO apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
