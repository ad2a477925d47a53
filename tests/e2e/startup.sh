#!/usr/bin/env bash
# The executable starts headless, raises OnGameStarted exactly once and exits 0.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
"$exe" --headless --frames 120 --assets "$assets" --data-dir "$work/data" --trace-events "$work/t.jsonl"
count=$(grep -c '"event":"OnGameStarted"' "$work/t.jsonl" || true)
[ "$count" -eq 1 ] || { echo "OnGameStarted raised $count times"; exit 1; }
"$exe" --help | grep -q -- "--trace-events"
if "$exe" --frames nope 2>/dev/null; then echo "a bad option was accepted"; exit 1; fi
echo "startup ok"
