#!/usr/bin/env bash
# Builds the browser version into build/web: index.html, drawfix.js, drawfix.wasm and
# drawfix.data (the files the game loads at run time, compressed). The generated
# assets come from a native build of the asset tools (DRAWFIX_WEB_NATIVE, default
# build/release, the one ./play uses). Prints the page's download size.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/web"
prefix="$root/build/web-deps/PREFIX"
native="${DRAWFIX_WEB_NATIVE:-$root/build/release}"
jobs="${DRAWFIX_JOBS:-4}"
"$root/scripts/web/setup.sh"
export NODE_PATH=/usr/share/nodejs
export EM_COMPILER_WRAPPER="${EM_COMPILER_WRAPPER:-$(command -v ccache || true)}"

# The generated assets: only the asset tools' targets of the native build.
"$root/scripts/setup-deps.sh"
DRAWFIX_JOBS="$jobs" DRAWFIX_TARGETS="levels ui_icons sounds" "$root/scripts/build.sh" "$native" Release >&2

# What the game reads at run time: the authored data without the level sources and the
# drawings the tools render, the generated data without the tools' stamps, the fonts.
bundle="$out-bundle"
rm -rf "$bundle.tmp" && mkdir -p "$bundle.tmp"
cp -a "$root/assets" "$bundle.tmp/assets"
rm -rf "$bundle.tmp/assets/levels"
find "$bundle.tmp/assets" \( -name '*.svg' -o -name '*.md' \) -delete
cp -a "$native/generated" "$bundle.tmp/generated"
find "$bundle.tmp/generated" \( -name '.*' -o -name '*.stamp' \) -type f -delete
for font in dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf droid/DroidSansFallbackFull.ttf; do
  mkdir -p "$bundle.tmp/usr/share/fonts/truetype/$(dirname "$font")"
  cp "/usr/share/fonts/truetype/$font" "$bundle.tmp/usr/share/fonts/truetype/$font"
done
# An unchanged bundle is kept as it is, so it is not packed again.
if [ -d "$bundle" ] && diff -rq "$bundle" "$bundle.tmp" >/dev/null 2>&1; then
  rm -rf "$bundle.tmp"
else
  rm -rf "$bundle" && mv "$bundle.tmp" "$bundle"
  rm -f "$out/drawfix.html"
fi

if ! grep -qs "^DRAWFIX_WEB_BUNDLE:PATH=$bundle\$" "$out/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDRAWFIX_WEB_PREFIX="$prefix" -DDRAWFIX_WEB_BUNDLE="$bundle" >/dev/null
fi
cmake --build "$out" -j "$jobs"
cp "$out/drawfix.html" "$out/index.html"
# The connection check asks the page's own origin; the remote switches sit beside the page.
[ -f "$out/switches.json" ] || echo '{}' > "$out/switches.json"

size() { stat -c %s "$1"; }
total=0; packed=0
for f in index.html drawfix.js drawfix.wasm drawfix.data; do
  total=$((total + $(size "$out/$f")))
  packed=$((packed + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "The page is in $out: $((total / 1024)) KiB, $((packed / 1024)) KiB with gzip."
