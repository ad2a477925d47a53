#!/usr/bin/env bash
# The scripted player plays through the real screens from a fresh data directory,
# with coins, stars and challenges switched on, until at least fifteen levels of the
# normal mode are done (a challenge it is offered on the way is played too): every
# normal level goes started, good line, hidden (the win screen's next), finished, in
# that order; the mixed policy also buys hints; the stored level afterwards is the
# one after the last normal level solved, and a restart resumes there.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
cat >"$work/switches.json" <<'JSON'
{"gameplay_lamp": 1, "gameplay_stars_enable": 1, "gameplay_challenge": 1, "gameplay_challenge_hide": 0}
JSON
levels=15
# Room for the levels of an offered challenge.
total=$((levels + 8))
run() {
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --seed 3 --remote-config "$work/switches.json" "$@"
}
run --autoplay --autoplay-policy mixed --levels "$total" --frames 80000 --trace-events "$work/trace.jsonl" \
  --log "$work/log.txt" >"$work/out.txt" 2>&1 || { echo "the game failed"; tail -20 "$work/out.txt"; exit 1; }

# The four level events of the normal mode, in order, one group per level.
order=$(grep '"set":"normal"' "$work/trace.jsonl" | grep -oE '"event":"(OnLevelStarted|OnLineGood|OnHideLevel|OnLevelFinished)"' |
  sed 's/"event":"\(.*\)"/\1/' | awk '
    BEGIN { split("OnLevelStarted OnLineGood OnHideLevel OnLevelFinished", want, " "); i = 1; done = 0 }
    { if ($0 != want[i]) { print "out of order at " NR ": " $0 " where " want[i] " was due"; exit }
      i = i % 4 + 1; if (i == 1) done++ }
    END { print done }')
[ "$order" -ge "$levels" ] 2>/dev/null || { echo "level events: $order"; exit 1; }
hints=$(grep -c '"event":"OnAskPointsHint"' "$work/trace.jsonl" || true)
[ "$hints" -gt 0 ] || { echo "the mixed player bought no hint"; exit 1; }
if grep -q '\[error\]' "$work/log.txt"; then echo "errors in the log:"; grep '\[error\]' "$work/log.txt" | head; exit 1; fi

# The level after the last normal level with a good line.
next=$(grep '"set":"normal"' "$work/trace.jsonl" | grep -E '"event":"(OnLevelStarted|OnLineGood)"' | awk '
  /OnLevelStarted/ { match($0, /"level":[0-9]+/); current = substr($0, RSTART + 8, RLENGTH - 8) }
  /OnLineGood/ { solved = current }
  END { print solved + 1 }')
level=$(stored "$work/data" Level)
[ "$level" = "$next" ] || { echo "stored level $level where $next was due"; exit 1; }
run --autoplay --levels 1 --frames 8000 --trace-events "$work/second.jsonl" >/dev/null 2>&1
grep '"event":"OnLevelStarted"' "$work/second.jsonl" | head -1 | grep -q "\"level\":$level," ||
  { echo "the restart did not resume at level $level"; exit 1; }
echo "autoplay through the screens ok: $order levels, $hints hints bought, stored level $level"
