#!/usr/bin/env bash
# Builds the browser version into build/web: index.html, drawfix.js, drawfix.wasm and
# drawfix.data (what the first screens read, unpacked before the game starts), and
# files/ beside them (the levels past the first, fetched when the game first reads
# them), each with a .gz copy the server sends to browsers that take gzip. The
# generated assets come from a native build of the asset tools (DRAWFIX_WEB_NATIVE,
# default build/release, the one ./play uses). DRAWFIX_WEB_PRELOAD_LEVELS names the
# level folders packed into the data (default: the first of the catalogue). Prints
# the download before Play and the whole game's.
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
# All of it in one folder too, as the page sees it (the browser tests read the levels there).
rm -rf "$out-generated" && cp -al "$bundle.tmp/generated" "$out-generated"
for font in dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf; do
  mkdir -p "$bundle.tmp/usr/share/fonts/truetype/$(dirname "$font")"
  cp "/usr/share/fonts/truetype/$font" "$bundle.tmp/usr/share/fonts/truetype/$font"
done
# The fallback font (4 MB, for the Japanese table) keeps only the characters the game
# can show: those of its text and data files, and Latin and punctuation.
"$root/scripts/web/font-subset.py" /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf \
  "$bundle.tmp/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf" "$root/assets" "$bundle.tmp/generated" "$root/src"

# Level folders other than the first wait beside the page until the game reads them.
levels="$bundle.tmp/generated/levels"
keep="${DRAWFIX_WEB_PRELOAD_LEVELS:-$(jq -r '.levels[0].key // empty' "$levels/catalogue.json")}"
ondemand="$out-ondemand.tmp"
rm -rf "$ondemand" && mkdir -p "$ondemand/generated/levels"
for dir in "$levels"/*/; do
  key="$(basename "$dir")"
  case " $keep " in *" $key "*) continue ;; esac
  mv "$dir" "$ondemand/generated/levels/$key"
done
(cd "$ondemand" && find . -type f | sed 's|^\.||' | LC_ALL=C sort) |
  jq -R . | jq -s '{base: "files/", files: .}' > "$bundle.tmp/ondemand.json"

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

# The fetched files, and a gzip copy of everything the page downloads.
rm -rf "$out/files" && mv "$ondemand" "$out/files"
gz() { gzip -9 -n -c "$1" > "$1.gz.tmp" && mv "$1.gz.tmp" "$1.gz"; }
for f in index.html drawfix.js drawfix.wasm drawfix.data switches.json; do gz "$out/$f"; done
find "$out/files" -type f ! -name '*.gz' -print0 | while IFS= read -r -d '' f; do gz "$f"; done

sum() { local n=0 f; for f in "$@"; do n=$((n + $(stat -c %s "$f"))); done; echo "$n"; }
first=(index.html drawfix.js drawfix.wasm drawfix.data switches.json)
start_raw=$(sum "${first[@]/#/$out/}")
start_gz=$(cd "$out" && sum "${first[@]/%/.gz}")
mapfile -d '' later < <(find "$out/files" -type f ! -name '*.gz' -print0)
mapfile -d '' later_gz < <(find "$out/files" -type f -name '*.gz' -print0)
later_raw=$(sum "${later[@]}")
later_packed=$(sum "${later_gz[@]}")
kib() { echo "$(( ($1 + 1023) / 1024 )) KiB"; }
echo "The page is in $out."
echo "Download before Play: $(kib "$start_gz") with gzip ($(kib "$start_raw") raw)."
echo "The whole game: $(kib $((start_gz + later_packed))) with gzip ($(kib $((start_raw + later_raw))) raw), of which ${#later[@]} files ($(kib "$later_packed")) are fetched when first read."
