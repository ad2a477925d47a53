#!/usr/bin/env bash
# Installs the Debian packages the build needs; quick when they are already there.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libx11-dev
  fonts-dejavu-core fonts-droid-fallback
  librsvg2-dev librsvg2-bin libcairo2-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev
  libstb-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  clang libclang-rt-14-dev llvm sqlite3
  xvfb xdotool jq
  # The browser build and its tests: the wasm compiler (with its node), the source packages'
  # unpacker and SQLite's amalgamation script (scripts/web/setup.sh), the browser and its harness,
  # the fallback font's cutter.
  emscripten dpkg-dev tcl python3 python3-fonttools chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
