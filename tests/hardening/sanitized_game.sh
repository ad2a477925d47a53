#!/usr/bin/env bash
# sanitized_game.sh EXE ASSETS [LEVELS]: the game of the sanitizer build (AddressSanitizer
# and UndefinedBehaviorSanitizer) played headless for LEVELS levels (default 40) by each
# scripted player it has, with every remote switch on, in an endless game. Any
# sanitizer report, a non-zero exit or fewer levels solved fails it.
# The players: "mixed" (some bad lines first) and, where the executable offers it,
# "random" (random presses on whatever is on screen); a later player joins by name
# in `policies` below once `--help` lists it.
set -euo pipefail
exe="$1"; assets="$2"; levels="${3:-40}"
work="$(mktemp -d)"; [ -n "${DRAWFIX_KEEP_WORK:-}" ] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../e2e/lib/headless-game.sh"
make_endless_assets "$work/generated"
# Every switch on (the challenges shown: their hide switch off), the banner too.
cat >"$work/switches.json" <<'JSON'
{"gameplay_buylevel": 1, "gameplay_hardmode": 1, "gameplay_freeChallenges": 1, "gameplay_challenge": 1,
 "gameplay_bonusLevel": 1, "gameplay_lamp": 1, "gameplay_restart_infinite": 1, "gameplay_challenge_hide": 0,
 "gameplay_stars_enable": 1, "gameplay_pencil_enable": 1, "ad_place_draw": 1,
 "ad_place_challenge": 1, "ad_place_challengeStart": 1, "ad_place_challengeBack": 1, "ad_place_challengeDone": 1,
 "ad_place_challengeGiveUp": 1, "ad_place_rewarded_restart": 1, "ad_banner_enable": 1}
JSON

policies="mixed"
"$exe" --help 2>&1 | grep -q -- '--autoplay-policy.*random' && policies="$policies random"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=66${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=67${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
failed=0
for policy in $policies; do
  out="$work/$policy.out"; trace="$work/$policy.jsonl"
  status=0
  # The random player solves a level now and then: it plays a fixed stretch of frames instead.
  bound=(--levels "$levels" --frames $((levels * 1500)))
  [ "$policy" = random ] && bound=(--frames $((levels * 500)))
  "$exe" --headless --assets "$assets" --generated "$work/generated" --data-dir "$work/data-$policy" --seed 3 \
    --remote-config "$work/switches.json" --autoplay --autoplay-policy "$policy" "${bound[@]}" \
    --trace-events "$trace" --log "$work/$policy.log" >"$out" 2>&1 || status=$?
  solved=$(grep -c '"event":"OnLineGood"' "$trace" || true)
  reports=$(grep -cE '^(==[0-9]+==ERROR: |SUMMARY: |.*: runtime error: )' "$out" || true)
  echo "sanitized game, $policy player: $solved levels solved, $reports sanitizer reports, exit $status"
  if [ "$reports" -gt 0 ] || [ "$status" -ne 0 ]; then
    grep -m1 -A25 -E '(ERROR: |runtime error: )' "$out" || tail -20 "$out"
    failed=1
  elif [ "$policy" != random ] && [ "$solved" -lt "$levels" ]; then
    echo "only $solved of $levels levels solved"; tail -5 "$out"; failed=1
  fi
done
exit "$failed"
