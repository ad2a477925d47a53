#!/usr/bin/env bash
# Runs that used to go on for ever end: a headless screenshot with no frame limit
# takes its shot after a short run, and the scripted player stops (saying so in the
# log) when no level can be played, which the logo screen and the log say; a level
# whose compiled template is missing is named in the log and passed over.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
timeout 120 "$exe" --headless --assets "$assets" --data-dir "$work/data" --screenshot "$work/shot.png" \
  >"$work/out.txt" 2>&1 || { echo "the screenshot run did not end well"; tail -3 "$work/out.txt"; exit 1; }
[ -s "$work/shot.png" ] || { echo "no screenshot written"; exit 1; }
mkdir -p "$work/no-levels"
timeout 300 "$exe" --headless --assets "$assets" --generated "$work/no-levels" --data-dir "$work/data2" --autoplay \
  --levels 3 --log "$work/log.txt" >"$work/out2.txt" 2>&1 || { echo "the autoplay run without levels did not end"; exit 1; }
grep -q "found no level to play" "$work/log.txt" || { echo "the log does not say why the run ended"; exit 1; }
grep -q "No level to play: the level sequence is empty" "$work/log.txt" || { echo "no word of the empty sequence"; exit 1; }

# The fifth level's compiled template is gone; the player stored at it goes on at the sixth.
generated="$(readlink -f "$(dirname "$exe")/generated")"
cp -rs "$generated" "$work/gen"
missing=$(find "$work/gen/levels" -mindepth 1 -maxdepth 1 -type d | sort | sed -n 5p)
rm "$missing/level.json"
run() { "$exe" --headless --assets "$assets" --generated "$work/gen" --data-dir "$work/data3" "$@"; }
run --frames 3 >/dev/null 2>&1
sqlite3 "$work/data3/progress.sqlite3" "INSERT OR REPLACE INTO prefs VALUES ('Level', 0, 4)"
run --autoplay --levels 1 --frames 4000 --trace-events "$work/trace.jsonl" --log "$work/log3.txt" >/dev/null 2>&1
grep -q "Level template '$missing/level.json' is missing" "$work/log3.txt" ||
  { echo "the missing template is not named:"; grep '\[error\]' "$work/log3.txt" | head -3; exit 1; }
first=$(grep '"event":"OnLevelStarted"' "$work/trace.jsonl" | head -1 | sed -n 's/.*"level":\([0-9]*\).*/\1/p')
[ "$first" = 5 ] || { echo "the first level played is $first, not the one after the missing one"; exit 1; }
echo "run limits ok"
