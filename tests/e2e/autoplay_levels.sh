#!/usr/bin/env bash
# The scripted player solves the first ten levels with good lines in a row, and a
# restart with the same data directory resumes at the stored level.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
run() { "$exe" --headless --assets "$assets" --data-dir "$work/data" --seed 1 "$@"; }
run --autoplay --levels 10 --frames 30000 --trace-events "$work/first.jsonl"
good=$(grep -c '"event":"OnLineGood"' "$work/first.jsonl" || true)
bad=$(grep -c '"event":"OnLineBad"' "$work/first.jsonl" || true)
[ "$good" -eq 10 ] || { echo "expected 10 good lines, got $good"; exit 1; }
[ "$bad" -eq 0 ] || { echo "expected no bad line, got $bad"; exit 1; }
for n in 0 1 2 3 4 5 6 7 8 9; do
  grep '"event":"OnLevelStarted"' "$work/first.jsonl" | grep -q "\"level\":$n," || { echo "level $n was not started"; exit 1; }
done
run --autoplay --levels 1 --frames 5000 --trace-events "$work/second.jsonl"
first=$(grep '"event":"OnLevelStarted"' "$work/second.jsonl" | head -1)
echo "$first" | grep -q '"level":10,' || { echo "the restart did not resume at level 10: $first"; exit 1; }
# Into a file first: a reader that stops early would end the game with SIGPIPE.
"$exe" --headless --list-levels --assets "$assets" >"$work/levels.txt"
head -3 "$work/levels.txt" | grep -q "001-lollipop-stick"
echo "autoplay ok"
