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
# The prefix is made again when this script or the libraries' build file changes.
stamp="$prefix/.complete"
recipe="$(cat "$0" "$root/scripts/web/deps/CMakeLists.txt" | sha256sum | cut -d' ' -f1)"
[ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] && command -v emcc >/dev/null && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
need=()
for p in emscripten dpkg-dev tclsh ninja; do
  case "$p" in
    tclsh) command -v tclsh >/dev/null || need+=(tcl) ;;
    ninja) command -v ninja >/dev/null || need+=(ninja-build) ;;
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
# Paths below the checkout are hashed relative to it: another clone hits the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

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

rm -rf "$prefix" && mkdir -p "$prefix"
# SQLite: the amalgamation, compiled by the game's own build. Made beside the libraries' build
# (its configure runs on one core).
(
  src="$(unpack sqlite3)"
  rm -rf "$deps/build/sqlite3" && mkdir -p "$deps/build/sqlite3"
  cd "$deps/build/sqlite3" && "$src/configure" >/dev/null && make sqlite3.c >/dev/null
  mkdir -p "$prefix/sqlite"
  cp sqlite3.c sqlite3.h "$prefix/sqlite/"
) > "$deps/sqlite3.log" 2>&1 &
sqlite=$!

echo "Building SDL2, FreeType and SDL2_ttf for wasm"
sdl2="$(unpack libsdl2)"; freetype="$(unpack freetype)"; ttf="$(unpack libsdl2-ttf)"
rm -rf "$deps/build/libs"
emcmake cmake -S "$root/scripts/web/deps" -B "$deps/build/libs" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_SOURCE="$sdl2" -DFREETYPE_SOURCE="$freetype" -DSDL2_TTF_SOURCE="$ttf" >/dev/null
# Quiet unless it fails: then its last lines say why.
cmake --build "$deps/build/libs" -j "$jobs" > "$deps/libs.log" 2>&1 ||
  { echo "The wasm libraries did not build:" >&2; grep -E 'error|FAILED' "$deps/libs.log" | head -n 20 >&2; exit 1; }
cmake --install "$deps/build/libs" >/dev/null
wait "$sqlite" || { echo "The SQLite amalgamation could not be made:" >&2; tail -n 20 "$deps/sqlite3.log" >&2; exit 1; }
# Header-only libraries come from the desktop's Debian packages, seen through links so
# that the wasm compiler never searches the system's own include folder.
for h in nlohmann stb; do
  [ -d "/usr/include/$h" ] || { echo "/usr/include/$h is missing: run scripts/setup-deps.sh" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
echo "$recipe" > "$stamp"
echo "The browser build's libraries are in $prefix"
