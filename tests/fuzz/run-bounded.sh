#!/usr/bin/env bash
# run-bounded.sh FUZZER SECONDS SEEDS WORK: one fuzzer for a bounded time from the
# saved inputs in SEEDS. New inputs go to WORK/corpus (fresh each run); a crash
# leaves its input in WORK/artifacts and fails.
set -euo pipefail
exe="$1"; seconds="$2"; seeds="$3"; work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
case "$(basename "$exe")" in
  fuzz_input_script) dict=(-dict="$here/script.dict") ;;
  fuzz_prefstore) dict=() ;;
  *) dict=(-dict="$here/json.dict") ;;
esac
rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
if "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -close_fd_mask=3 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"; then
  echo "$(basename "$exe"): no crash in ${seconds} s"
else
  echo "$(basename "$exe") found a crash; its input is in $work/artifacts/."
  echo "Keep it as a regression input: copy it to $seeds/ with a name that says what it is."
  exit 1
fi
