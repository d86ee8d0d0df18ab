#!/usr/bin/env bash
# The same seed and script must give byte-identical traces in two builds (Release and the sanitizer
# build): a monkey run that starts in level 1 writes the script, both builds replay it.
#   usage: tools/determinism.sh [BUILD_A] [BUILD_B] [EVENTS]
set -euo pipefail
cd "$(dirname "$0")/.."
a=${1:-build}
b=${2:-build-asan}
events=${3:-3000}
work=$(mktemp -d /tmp/tanker-determinism-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$a/tanker-run" --monkey "$events" --seed 77 --scene 1 --monkey-script "$work/script.jsonl" --data-dir "$work/m" 2>/dev/null
until=$(tail -n 1 "$work/script.jsonl" | grep -oE '"t":[0-9.e+-]+' | cut -d: -f2)
for build in "$a" "$b"; do
  name=$(basename "$build")
  ASAN_OPTIONS=detect_leaks=0 "$build/tanker-run" --headless --seed 77 --scene 1 --script "$work/script.jsonl" \
    --until "$until" --trace "$work/$name.jsonl" --data-dir "$work/data-$name" 2>/dev/null
done
if cmp -s "$work/$(basename "$a").jsonl" "$work/$(basename "$b").jsonl"; then
  echo "determinism: $events monkey events replayed in $a and $b: $(wc -l <"$work/$(basename "$a").jsonl") trace lines, byte-identical"
else
  echo "determinism: the traces of $a and $b differ:" >&2
  diff "$work/$(basename "$a").jsonl" "$work/$(basename "$b").jsonl" | head -n 20 >&2
  exit 1
fi
