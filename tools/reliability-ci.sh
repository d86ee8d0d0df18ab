#!/usr/bin/env bash
# The reliability tools as CI runs them, after `make asan-test`: the monkey across the menu and every
# level on the sanitizer build, every fuzz target, the kill test and the determinism check.
#   environment: MONKEY_EVENTS (50000), FUZZ_SECONDS (60), KILLS (50), BUILD (build), ASAN_BUILD (build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
asan=${ASAN_BUILD:-build-asan}
events=${MONKEY_EVENTS:-50000}
kills=${KILLS:-50}
work=$(mktemp -d /tmp/tanker-reliability-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The monkey starts once in every scene of the build, the events shared out among them, four at a time.
scenes=$(grep -oE '"index": *[0-9]+' scenes/build.json | grep -oE '[0-9]+$' | sort -n)
count=$(echo "$scenes" | wc -l)
each=$((events / count))
pids=()
status=0
for scene in $scenes; do
  n=$each
  [[ $scene -eq 0 ]] && n=$((each + events - each * count))
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$asan/tanker-run" --monkey "$n" --seed $((1000 + scene)) --scene "$scene" --data-dir "$work/monkey-$scene" \
    --monkey-script "$work/monkey-$scene.jsonl" >"$work/monkey-$scene.log" 2>&1 &
  pids+=($!)
  if [[ ${#pids[@]} -ge 4 ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for scene in $scenes; do
  if ! grep -q "every check held" "$work/monkey-$scene.log"; then
    echo "monkey in scene $scene failed:" >&2
    tail -n 30 "$work/monkey-$scene.log" >&2
    mkdir -p "$build/monkey-failures" && cp "$work/monkey-$scene.jsonl" "$build/monkey-failures/" || true
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "monkey: $events events on the sanitizer build, starting in each of $count scenes: every check held"

FUZZ_SECONDS=${FUZZ_SECONDS:-60} ./tools/fuzz.sh || status=1
./tools/kill-test.sh "$kills" "$build" || status=1
./tools/determinism.sh "$build" "$asan" 3000 || status=1
exit $status
