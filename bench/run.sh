#!/usr/bin/env bash
# Builds the benchmarks (Release, in a build folder of their own) and runs every one of them,
# each beside its bound in the same run:
#   read      the read of the day's orders vs as many single-row inserts in one transaction
#   listing   the listing of the business date vs fetching the same rows through the driver
#             (both on a SQLite file and on a PostgreSQL server over loopback, 1,000, 10,000 and
#             100,000 gift-voucher groups)
#   report    the end-of-day report over a history of 1,000,000 records (a day of 10,000) vs its
#             statements sent bare through the driver, and the listing of that day among them
#             vs its fetch (both databases; --quick: 100,000 records)
#   startup   the program's start to its window shown (offscreen, demo outlet) vs a minimal Qt
#             widgets program showing one window
#   memory    the program's peak memory once its start has listed 100,000 records
# Then prints every figure and the ratios against the targets, and keeps them in
# <build>/bench-results.txt.
#
#   bench/run.sh            the whole set (about 5 minutes on two cores)
#   bench/run.sh --quick    1,000 and 10,000 only
#
# Environment: ROZAV_BENCH_BUILD (build folder, default build-bench), ROZAV_BENCH_PG_PORT
# (default 54339: a server of its own, beside the tests' one).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build=${ROZAV_BENCH_BUILD:-build-bench}
sizes=1000,10000,100000
sqlite_runs=5,5,1
pg_runs=5,3,1
memory_records=100000
history_records=1000000
if [ "${1:-}" = "--quick" ]; then
  sizes=1000,10000
  sqlite_runs=3,3
  pg_runs=3,3
  memory_records=10000
  history_records=100000
fi

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DROZAV_BENCH=ON >/dev/null
cmake --build "$build" --target rozav_bench rozav_startprobe minimal_window rozav_seed \
  -j"$(nproc)" >/dev/null
bin=$(realpath "$build")
bench=$bin/bench/rozav_bench

# Everything a run writes stays in one folder: databases, the program's logs and its per-user
# store and lock (so a ROZAV running elsewhere neither stops the probe nor feeds it switches).
work=$bin/benchrun
rm -rf "$work"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
cd "$work"

export ROZAV_PG_PORT=${ROZAV_BENCH_PG_PORT:-54339}
export ROZAV_PG_ROOT=${TMPDIR:-/tmp}/rozav-pgbench-$ROZAV_PG_PORT
pg_server() { "$repo/scripts/pg-test-server.sh" "$@"; }
started_pg=""
stop_pg() { if [ -n "$started_pg" ]; then pg_server stop; fi; }
trap stop_pg EXIT
if ! pg_server status; then
  pg_server start
  started_pg=1
fi

results=$bin/bench-results.txt
{
  echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "# $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
} >"$results"
load=$(cut -d' ' -f1 /proc/loadavg)
if awk -v l="$load" 'BEGIN { exit !(l > 1.5) }'; then
  echo "warning: load average $load; the figures are steadier on an idle machine" >&2
fi

run() { "$@" | tee -a "$results"; }

echo "== read and listing, SQLite" >&2
run "$bench" orders --sqlite "$work" --sizes "$sizes" --runs "$sqlite_runs"
echo "== read and listing, PostgreSQL on 127.0.0.1:$ROZAV_PG_PORT" >&2
run "$bench" orders --postgres "127.0.0.1:$ROZAV_PG_PORT:postgres" --sizes "$sizes" \
  --runs "$pg_runs"

echo "== end-of-day report and listing over $history_records records, SQLite" >&2
run "$bench" report --sqlite "$work" --records "$history_records" --day 10000 --runs 3
echo "== end-of-day report and listing over $history_records records, PostgreSQL" >&2
run "$bench" report --postgres "127.0.0.1:$ROZAV_PG_PORT:postgres" --records "$history_records" \
  --day 10000 --runs 3

# Each probe reads ROZAV.INI beside itself, as the program does: one folder per outlet.
seed_outlet() {
  mkdir -p "$1"
  cp "$bin/bench/rozav_startprobe" "$1/"
  "$bin/rozav_seed" --sqlite "$1/demo.db" --ini "$1/ROZAV.INI" >/dev/null
}
echo "== start-up, demo outlet" >&2
seed_outlet "$work/demo"
run "$bench" startup --program "$work/demo/rozav_startprobe" \
  --minimal "$bin/bench/minimal_window" --runs 15
run "$bench" startup --program "$bin/bench/minimal_window" --argument=--text \
  --minimal "$bin/bench/minimal_window" --runs 15 --label minimal-with-text
echo "== memory after listing $memory_records records at start" >&2
seed_outlet "$work/memory"
"$bench" fill-day --sqlite "$work/memory/demo.db" --records "$memory_records"
run "$bench" memory --program "$work/memory/rozav_startprobe" --records "$memory_records"

# The ratios against the targets.
awk '
  $1 != "result" { next }
  { what = $2; db = $3; size = $4; program[what, db, size] = $5; ratio[what, db, size] = $7 }
  $2 == "startup" { startup = $7; startProgram = $5; startMinimal = $6 }
  $2 == "memory" { for (i = 8; i <= NF; i++) if ($i ~ /^maxrss_kb=/) { split($i, kv, "="); rss = kv[2] }
                   memSize = $4 }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  END {
    printf "\n%-44s %10s %10s %s\n", "target", "figure", "limit", ""
    n = split("SQLite PostgreSQL", dbs, " ")
    for (d = 1; d <= n; d++) {
      db = dbs[d]
      if ((("read", db, 10000) in ratio)) {
        r = ratio["read", db, 10000]
        printf "%-44s %10.2f %10s %s\n", "read / bound at 10,000, " db, r, "1.5", verdict(r <= 1.5)
        r = ratio["listing", db, 10000]
        printf "%-44s %10.2f %10s %s\n", "listing / bound at 10,000, " db, r, "1.5", verdict(r <= 1.5)
      }
      if ((("read", db, 100000) in program)) {
        split("read listing", cases, " ")
        for (c = 1; c <= 2; c++) {
          g = program[cases[c], db, 100000] / program[cases[c], db, 10000]
          printf "%-44s %10.2f %10s %s\n", cases[c] " 10,000 -> 100,000, " db, g, "11", verdict(g <= 11)
        }
      }
    }
    for (d = 1; d <= n; d++) {
      db = dbs[d]
      for (key in ratio) {
        split(key, k, SUBSEP)
        if (k[2] != db || (k[1] != "report" && k[1] != "listing-history")) continue
        printf "%-44s %10.2f %10s %s\n", k[1] " / bound over " k[3] ", " db, ratio[key], "2",
          verdict(ratio[key] <= 2)
      }
    }
    printf "%-44s %10.2f %10s %s\n", "start-up / minimal Qt program", startup, "2", verdict(startup <= 2)
    printf "%-44s %10.1f %10s %s\n", "peak memory (MB) after listing " memSize, rss / 1024, "100",
      verdict(rss / 1024 < 100)
  }' "$results" | tee -a "$results"
echo "Results kept in $results" >&2
