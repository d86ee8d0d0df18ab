#!/usr/bin/env bash
# Kills the game with SIGKILL while it writes the store, KILLS times over one data directory, and
# checks after every kill that no write the game acknowledged (traced as written) is lost and that
# the store file is sound. The demo scene's beacon stores a growing count on every W press.
#   usage: tools/kill-test.sh [KILLS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-50}
build=${2:-build}
game="$build/tanker-run"
work=$(mktemp -d /tmp/tanker-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work/presses.jsonl" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    for i in range(30000):
        t = i / 30
        out.write('{"t":%.6f,"key":"W","down":true}\n{"t":%.6f,"key":"W","down":false}\n' % (t, t + 1 / 60))
PY
read_store() {
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])  # rolls back a hot journal, as the game does
check = db.execute("PRAGMA quick_check").fetchone()[0]
row = db.execute("SELECT value FROM kv WHERE key = 'demoPings'").fetchone()
print(check, row[0] if row else 0)
PY
}
acknowledged=0
total=0
lost=0
for ((i = 1; i <= kills; i++)); do
  trace="$work/trace-$i.jsonl"
  "$game" --headless --scenes scenes/demo --script "$work/presses.jsonl" --trace "$trace" --flush-trace \
    --data-dir "$work/data" 2>"$work/err-$i.txt" &
  pid=$!
  # Once the writes are under way, kill at a random moment among them.
  for ((w = 0; w < 400; w++)); do
    grep -q '"kind":"store"' "$trace" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  sleep "0.$(( RANDOM % 30 ))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  last=$(grep '"kind":"store"' "$trace" | grep -v '"written":false' | tail -n 1 | grep -oE '"value":[0-9]+' | grep -oE '[0-9]+' || true)
  [[ -n "$last" ]] || last=$acknowledged
  total=$((total + $(grep '"kind":"store"' "$trace" | grep -vc '"written":false' || true)))
  read -r check stored < <(read_store "$work/data/store.db")
  if [[ "$check" != "ok" || "$stored" -lt "$last" ]]; then
    echo "kill-test: kill $i: store says $stored ($check), but $last was acknowledged" >&2
    lost=$((lost + 1))
  fi
  # The count goes on from what is stored; it must never go back.
  if [[ "$stored" -lt "$acknowledged" ]]; then
    echo "kill-test: kill $i: the count went back from $acknowledged to $stored" >&2
    lost=$((lost + 1))
  fi
  acknowledged=$stored
done
echo "kill-test: $kills kills during store writes; $total writes acknowledged, the count at $acknowledged; $lost lost"
[[ $lost -eq 0 ]]
