#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan into $FUZZ_BUILD and runs each one for
# FUZZ_SECONDS seconds on a seed corpus made from the project's own files. Crashes and the inputs
# that caused them land in $FUZZ_BUILD/findings/<target>/. Prints the executions of each target.
#   usage: tools/fuzz.sh [TARGET...]   (default: all five)
# FUZZ_FORKS=N runs each target as N processes sharing one corpus (libFuzzer's fork mode).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-4}
FUZZ_FORKS=${FUZZ_FORKS:-1}
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(SceneLoaderFuzz ScriptParserFuzz SettingsReaderFuzz StoreOpenerFuzz NavBakeFuzz)

CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANKER_FUZZ=ON \
  -DTANKER_WERROR=OFF -DTANKER_BENCH=OFF >/dev/null
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target "${targets[@]}"

corpus="$FUZZ_BUILD/corpus"
mkdir -p "$corpus"/{SceneLoaderFuzz,ScriptParserFuzz,SettingsReaderFuzz,StoreOpenerFuzz,NavBakeFuzz}
for f in scenes/*.json scenes/prefabs/*.json scenes/demo/*.json; do cp "$f" "$corpus/SceneLoaderFuzz/${f//\//-}"; done
cp settings/*.json "$corpus/SettingsReaderFuzz/"
# Scripts: every script the project keeps, and the lines its tests write inline.
find . -path ./build\* -prune -o -name '*.jsonl' -print | while read -r f; do cp "$f" "$corpus/ScriptParserFuzz/"; done
grep -rhoE '\{"t": ?[0-9.]+, ?"[a-zA-Z]+":[^}]*\}' tests | head -400 | split -l 20 - "$corpus/ScriptParserFuzz/inline-"
python3 - "$corpus/StoreOpenerFuzz" <<'PY'
import sqlite3, sys, os
d = sys.argv[1]
for name, version, rows in (("store.db", 1, 3), ("newer.db", 2, 2), ("empty.db", 1, 0)):
    path = os.path.join(d, name)
    if os.path.exists(path): os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA application_id=%d" % 0x544B5255)
    db.execute("PRAGMA user_version=%d" % version)
    db.execute("CREATE TABLE kv (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")
    for i, key in enumerate(("maxLevels", "Graphics", "setConsent")[:rows]):
        db.execute("INSERT INTO kv VALUES (?, ?)", (key, i + 1))
    db.commit(); db.close()
PY

# The committed bakes, whole (a first byte of 0) and as their inflated tiles (a first byte of 1).
python3 - "$corpus/NavBakeFuzz" scenes/nav/*.nav <<'PY'
import sys, zlib, os
out = sys.argv[1]
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    name = os.path.basename(path)
    open(os.path.join(out, name + ".bake"), "wb").write(b"\0" + data)
    open(os.path.join(out, name + ".tile"), "wb").write(b"\1" + zlib.decompress(data[48:]))
PY

# The targets run side by side, each on FUZZ_FORKS cores, for FUZZ_SECONDS of wall time. A map's
# Detour tile is up to 160 KB; every other input is small.
max_len() { [[ $1 == NavBakeFuzz ]] && echo 262144 || echo 65536; }
run_one() {
  local t=$1 findings="$FUZZ_BUILD/findings/$1" fork=()
  [[ $FUZZ_FORKS -le 1 ]] || fork=(-fork="$FUZZ_FORKS")
  mkdir -p "$findings" "$FUZZ_BUILD/work/$t"
  cp -n "$corpus/$t"/* "$FUZZ_BUILD/work/$t/" 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$FUZZ_BUILD/fuzz/$t" "$FUZZ_BUILD/work/$t" -max_total_time="$FUZZ_SECONDS" -max_len="$(max_len "$t")" -timeout=20 \
    -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1 "${fork[@]}" >"$FUZZ_BUILD/findings/$t.log" 2>&1
}
declare -A pids
for t in "${targets[@]}"; do
  run_one "$t" &
  pids[$t]=$!
done
status=0
for t in "${targets[@]}"; do
  log="$FUZZ_BUILD/findings/$t.log"
  if wait "${pids[$t]}"; then
    # One process prints its final stats; fork mode prints running totals as "#N: cov: ...".
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' ||
      grep -oE '#[0-9]+: cov' "$log" | tail -1 | grep -oE '[0-9]+' || echo '?')
    echo "fuzz: $t: $runs executions in ${FUZZ_SECONDS} s, nothing crashed"
  else
    echo "fuzz: $t FAILED; see $log and $FUZZ_BUILD/findings/$t/" >&2
    status=1
  fi
done
exit $status
