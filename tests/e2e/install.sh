#!/usr/bin/env bash
# The build installs into a prefix (the game, its data, a menu entry and an icon), and
# the installed game, started from elsewhere with no asset options, finds its data
# under the prefix: it lists the levels and plays into the first one.
set -euo pipefail
exe="$1"
build="$(dirname "$exe")"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.txt"

for f in bin/drawfix share/applications/drawfix.desktop share/icons/hicolor/scalable/apps/drawfix.svg \
         share/drawfix/assets/config share/drawfix/generated/ui/icons/app_icon.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=drawfix$' "$prefix/share/applications/drawfix.desktop"

cd "$work"
levels=$(env -u DRAWFIX_ASSETS "$prefix/bin/drawfix" --headless --list-levels | wc -l)
[ "$levels" -ge 40 ] || { echo "the installed game lists $levels levels"; exit 1; }
env -u DRAWFIX_ASSETS "$prefix/bin/drawfix" --headless --frames 300 --data-dir "$work/data" --log "$work/log.txt" \
  --trace-events "$work/t.jsonl" --screenshot "$work/shot.png"
grep -q "Assets: $prefix/share/drawfix/assets; generated: $prefix/share/drawfix/generated" "$work/log.txt" ||
  { echo "the installed game did not read its own data:"; grep "Assets:" "$work/log.txt"; exit 1; }
grep -q '"event":"OnGameStarted"' "$work/t.jsonl"
[ -s "$work/shot.png" ]
echo "install ok: $levels levels"
