#!/usr/bin/env bash
# Sets up what the browser build needs: Emscripten (apt) and the C libraries the game
# links, built for wasm from Debian's own source packages into build/web-deps/PREFIX.
# The system's apt configuration is left alone: the source entries live in a private
# folder under build/. A second run finds everything in place and returns at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
deps="$root/build/web-deps"
prefix="$deps/PREFIX"
jobs="${DRAWFIX_JOBS:-4}"
stamp="$prefix/.complete-v2"
[ -f "$stamp" ] && command -v emcc >/dev/null && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
for p in emscripten dpkg-dev tclsh; do
  case "$p" in
    tclsh) command -v tclsh >/dev/null || need+=(tcl) ;;
    *) dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p") ;;
  esac
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
export NODE_PATH=/usr/share/nodejs
export EM_COMPILER_WRAPPER="${EM_COMPILER_WRAPPER:-$(command -v ccache || true)}"

# Source packages through a private copy of the system's own entries, as deb-src.
apt_dir="$deps/apt"
sources="$deps/sources"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt_dir/parts/from-sources-list.list" || true
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts"
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache::archives="$apt_dir/archives")
packages=(libsdl2 libsdl2-ttf freetype sqlite3)
fetch=()
for p in "${packages[@]}"; do
  ls "$sources/$p"_*.dsc >/dev/null 2>&1 || fetch+=("$p")
done
if [ ${#fetch[@]} -gt 0 ]; then
  apt-get "${apt_opts[@]}" update -qq
  (cd "$sources" && apt-get "${apt_opts[@]}" source --download-only "${fetch[@]}")
fi

# Unpacks a source package once; prints its folder.
unpack() {
  local name="$1" dsc
  dsc="$(ls "$sources/$name"_*.dsc | head -1)"
  local dir="$deps/src/$name"
  if [ ! -d "$dir" ]; then
    mkdir -p "$deps/src"
    rm -rf "$dir.tmp"
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

cmake_lib() {
  local name="$1"; shift
  local src; src="$(unpack "$name")"
  [ -f "$prefix/.built-$name" ] && return 0
  echo "Building $name for wasm"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
  emmake cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
  touch "$prefix/.built-$name"
}

mkdir -p "$prefix"
cmake_lib libsdl2 -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON
cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# SQLite: the amalgamation, compiled by the game's own build.
if [ ! -f "$prefix/sqlite/sqlite3.c" ]; then
  src="$(unpack sqlite3)"
  echo "Making the SQLite amalgamation"
  rm -rf "$deps/build/sqlite3" && mkdir -p "$deps/build/sqlite3"
  (cd "$deps/build/sqlite3" && "$src/configure" >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$prefix/sqlite"
  cp "$deps/build/sqlite3/sqlite3.c" "$deps/build/sqlite3/sqlite3.h" "$prefix/sqlite/"
fi
# Header-only libraries come from the desktop's Debian packages, seen through links so
# that the wasm compiler never searches the system's own include folder.
for h in nlohmann stb; do
  [ -d "/usr/include/$h" ] || { echo "/usr/include/$h is missing: run scripts/setup-deps.sh" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
touch "$stamp"
echo "The browser build's libraries are in $prefix"
