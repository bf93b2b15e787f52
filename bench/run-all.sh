#!/usr/bin/env bash
# Builds the benchmarks that hold the program to its floors, runs them on SQLite and on a
# throw-away PostgreSQL server, and writes one table: every figure as the program's median, the
# floor's median, the median of the runs' ratios and their spread, the two sides alternated,
# with the load average when it was taken. Works on a fresh clone (after scripts/install-deps.sh).
#
#   bench/run-all.sh [table file]       default: build/bench-table.md
set -euo pipefail
cd "$(dirname "$0")/.."
table=${1:-build/bench-table.md}
benches=(grid_open_bench import_bench xls_export_bench reconcile_bench queries_bench ledger_bench)

scripts/build.sh --target "${benches[@]}" >/dev/null
mkdir -p "$(dirname "$table")"
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date +%s)
scripts/with-test-server.sh bash -c '
  for b in "$@"; do
    echo "== $b" >&2
    build/bin/$b
  done' run-all "${benches[@]}" >"$raw"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

{
  echo "# Benchmarks against their floors"
  echo
  echo "Commit $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(date -u '+%Y-%m-%d %H:%M UTC'),"
  echo "$(nproc) CPUs ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)),"
  echo "load average $load_before before and $load_after after, $(($(date +%s) - started)) s."
  echo
  echo "| figure | program | floor | floor time | ratio (median) | ratio (spread) | load |"
  echo "|---|---|---|---|---|---|---|"
  grep '^FIGURE | ' "$raw" | sed -e 's/^FIGURE //' -e 's/$/ |/'
  if grep -q '^MEMORY | ' "$raw"; then
    echo
    echo "| memory | resident growth | stored | ratio | load |"
    echo "|---|---|---|---|---|"
    grep '^MEMORY | ' "$raw" | sed -e 's/^MEMORY //' -e 's/$/ |/'
  fi
  echo
  echo "Other lines the benchmarks printed:"
  echo
  grep -v '^FIGURE | \|^MEMORY | ' "$raw" | sed 's/^/    /'
} >"$table"
cat "$table"
