#!/usr/bin/env bash
# No rewarded video is ever there (fill rate 0, online or offline): with every offer
# switched on, the scripted player still plays level after level; it turns down
# what it cannot watch.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
cat >"$work/switches.json" <<'JSON'
{"gameplay_lamp": 1, "gameplay_stars_enable": 1, "gameplay_challenge": 1, "gameplay_challenge_hide": 0,
 "gameplay_bonusLevel": 1, "gameplay_buylevel": 1}
JSON
levels=16
for connection in online offline; do
  cat >"$work/sdk.json" <<JSON
{"network": {"connection": "$connection"}, "ads": {"rewarded": {"enabled": true, "fillRate": 0},
 "interstitial": {"enabled": true, "fillRate": 1, "loadTime": 0.2, "duration": 1}}}
JSON
  rm -rf "$work/data"
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --seed 4 --remote-config "$work/switches.json" \
    --sdk-settings "$work/sdk.json" --autoplay --autoplay-policy mixed --levels "$levels" --frames 60000 \
    --check-dead-ends 20 --trace-events "$work/trace.jsonl" --log "$work/log.txt" >"$work/out.txt" 2>&1 ||
    { echo "$connection: the game failed"; tail "$work/out.txt"; exit 1; }
  solved=$(grep -c '"event":"OnLineGood"' "$work/trace.jsonl" || true)
  [ "$solved" -ge "$levels" ] || { echo "$connection: only $solved levels solved"; tail -3 "$work/out.txt"; exit 1; }
  grep -q '^dead ends: 0;' "$work/out.txt" || { echo "$connection: $(grep '^dead ends' "$work/out.txt")"; exit 1; }
  if grep -q '\[error\]' "$work/log.txt"; then echo "$connection: errors:"; grep '\[error\]' "$work/log.txt" | head -3; exit 1; fi
  offers=$(grep -cE '"event":"(PingStarted)"' "$work/trace.jsonl" || true)
  [ "$offers" -gt 0 ] || { echo "$connection: no video was ever asked for"; exit 1; }
  echo "$connection: $solved levels solved past $offers videos that could not be watched"
done
