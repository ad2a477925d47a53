#!/usr/bin/env bash
# The random player: from a fresh data directory with every remote switch on, it
# presses any control that is shown and takes input and draws random strokes at
# random moments. Per seed: no dead end longer than the bound, no error in the log,
# and the stored level and the coins never go back except by a spend the trace
# shows (a bought hint). SEEDS and FRAMES set a longer run by hand.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
export DRAWFIX_URL_OPENER=true # the social and store buttons open nothing
seeds="${SEEDS:-1 2 3}"; frames="${FRAMES:-5000}"
cat >"$work/switches.json" <<'JSON'
{"gameplay_lamp": 1, "gameplay_stars_enable": 1, "gameplay_challenge": 1, "gameplay_challenge_hide": 0,
 "gameplay_bonusLevel": 1, "gameplay_buylevel": 1, "gameplay_pencil_enable": 1, "gameplay_hardmode": 1,
 "ad_banner_enable": 1, "ad_place_draw": 1, "ad_place_challenge": 1, "ad_place_challengeBack": 1,
 "ad_place_challengeDone": 1, "ad_place_challengeGiveUp": 1, "ad_place_challengeStart": 1}
JSON
cat >"$work/sdk.json" <<'JSON'
{"network": {"connection": "online"}, "ads": {"seed": 3,
 "rewarded": {"enabled": true, "fillRate": 0.6, "loadTime": 1, "retryDelay": 2, "duration": 3},
 "interstitial": {"enabled": true, "fillRate": 0.7, "loadTime": 1, "duration": 2},
 "banner": {"enabled": true, "fillRate": 1, "loadTime": 1}}}
JSON
failed=0
for seed in $seeds; do
  dir="$work/seed-$seed"; mkdir -p "$dir"
  fail() { echo "seed $seed: $*"; failed=1; }
  "$exe" --headless --assets "$assets" --data-dir "$dir/data" --seed "$seed" --remote-config "$work/switches.json" \
    --sdk-settings "$work/sdk.json" --autoplay --autoplay-policy random --frames "$frames" --check-dead-ends 20 \
    --trace-events "$dir/trace.jsonl" --log "$dir/log.txt" >"$dir/out.txt" 2>&1 || fail "the game failed: $(tail -3 "$dir/out.txt")"
  grep '^random player' "$dir/out.txt" || fail "no summary"
  grep -q '^dead ends: 0;' "$dir/out.txt" || fail "$(grep '^dead ends' "$dir/out.txt")"
  if grep -q '\[error\]' "$dir/log.txt"; then fail "errors in the log: $(grep '\[error\]' "$dir/log.txt" | head -3)"; fi
  # The stored level of the normal mode's levels never goes back.
  back=$(grep '"set":"normal"' "$dir/trace.jsonl" | grep '"event":"OnLevelStarted"' | sed -n 's/.*"stored":\([0-9]*\).*/\1/p' |
    awk 'NR > 1 && $1 < last { print last " then " $1; exit } { last = $1 }')
  [ -z "$back" ] || fail "the stored level went back: $back"
  # Coins go down only in a frame in which a hint is bought.
  awk '/"event":"OnCoinsUpdated"/ { if (match($0, /"args":\[-?[0-9]+,-?[0-9]+\]/)) {
         split(substr($0, RSTART + 8, RLENGTH - 9), a, ","); match($0, /"frame":[0-9]+/); f = substr($0, RSTART + 8, RLENGTH - 8)
         if (a[2] + 0 < a[1] + 0) down[f] = a[1] " to " a[2] } }
       /"event":"(OnAskPointsHint|OnHintClicked)"/ { match($0, /"frame":[0-9]+/); spent[substr($0, RSTART + 8, RLENGTH - 8)] = 1 }
       END { for (f in down) if (!(f in spent)) { print "frame " f ": " down[f]; exit } }' "$dir/trace.jsonl" >"$dir/coins.txt"
  [ ! -s "$dir/coins.txt" ] || fail "coins went back without a spend: $(cat "$dir/coins.txt")"
done
[ "$failed" = 0 ] || exit 1
echo "random player ok: seeds $seeds, $frames frames each"
