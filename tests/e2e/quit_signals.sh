#!/usr/bin/env bash
# quit_signals.sh EXE ASSETS: SIGTERM and SIGINT end a headless run the orderly way
# at any point: while it starts, while it plays, and after it has written its
# screenshot (when nothing else would end it). The run stops within a few seconds
# with the shell's code for the signal (128 + its number), its trace ends on a
# whole line and the log says why it stopped.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
generated="$(readlink -f "$(dirname "$exe")/generated")"
fail() { echo "$*"; exit 1; }

run=0
for signal in TERM INT; do
  for moment in starting playing after-screenshot; do
    run=$((run + 1))
    dir="$work/$run"; mkdir -p "$dir"
    # A background job of a script starts with SIGINT ignored, so one sent before the game sets
    # its handler would be lost; a player's Ctrl-C meets the default disposition, as here.
    env --default-signal=INT "$exe" --headless --assets "$assets" --generated "$generated" --data-dir "$dir/data" --frames 100000000 \
      --autoplay --screenshot "$dir/shot.png" --at-frame 60 --trace-events "$dir/trace.jsonl" --log "$dir/log.txt" \
      >"$dir/out.txt" 2>&1 &
    pid=$!
    case "$moment" in
      starting) sleep 0.05 ;;
      playing) sleep 0.5 ;;
      after-screenshot)
        for _ in $(seq 1 200); do [ -s "$dir/shot.png" ] && break; sleep 0.05; done
        [ -s "$dir/shot.png" ] || { kill -KILL "$pid"; fail "$signal/$moment: no screenshot was written"; }
        sleep 0.3 ;;
    esac
    kill -"$signal" "$pid" 2>/dev/null || fail "$signal/$moment: the run had already ended"
    code=""
    # A prompt end takes well under a second; the margin is for a machine loaded by other tests.
    for _ in $(seq 1 400); do
      if ! kill -0 "$pid" 2>/dev/null; then
        set +e; wait "$pid"; code=$?; set -e
        break
      fi
      sleep 0.05
    done
    if [ -z "$code" ]; then kill -KILL "$pid"; fail "$signal/$moment: still running 20 s after the signal"; fi
    want=$((128 + $(kill -l "$signal")))
    [ "$code" -eq "$want" ] || fail "$signal/$moment: exit code $code, wanted $want ($(tail -2 "$dir/out.txt"))"
    if [ -s "$dir/trace.jsonl" ]; then
      tail -n 1 "$dir/trace.jsonl" | grep -q '}$' || fail "$signal/$moment: the trace ends on a partial line"
    fi
    [ "$moment" = starting ] && [ ! -e "$dir/log.txt" ] && continue # stopped before the log was opened
    grep -q "Stopped by signal $(kill -l "$signal")" "$dir/log.txt" || fail "$signal/$moment: the log does not say why it stopped"
  done
done
echo "quit signals: $run runs ended cleanly"
