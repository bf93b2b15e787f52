#!/usr/bin/env bash
# Set-up killed at random moments, 30 times on each backend, then the start-up check that
# scripts/run.sh runs: how many databases are left unusable, and how many of those the check
# passed anyway (the figure that must stay 0). Run with a PostgreSQL server:
#   scripts/with-test-server.sh bench/setup_kill_soak.sh
set -u
bin="$(cd "$(dirname "$0")/.." && pwd)/build/bin/qcfleet-setup"
w=$(mktemp -d); cp $bin $w/; cd $w
lite_bad=0; lite_kept_bad=0
for i in $(seq 30); do
  rm -rf dat qcfleet.ini
  ./qcfleet-setup >/dev/null 2>&1 & p=$!
  sleep 0.$(printf '%03d' $((RANDOM % 300))); kill -9 $p 2>/dev/null; wait $p 2>/dev/null
  ./qcfleet-setup --if-missing >/dev/null 2>&1; rc=$?
  if ! ./qcfleet-setup --check dat/mbtqdb.db >/dev/null 2>&1; then lite_bad=$((lite_bad+1)); [ $rc = 0 ] && lite_kept_bad=$((lite_kept_bad+1)); fi
done
echo "sqlite: 30 kills, unusable after check: $lite_bad, unusable yet passed: $lite_kept_bad"
pg_bad=0; pg_kept_bad=0; pg_refused=0
for i in $(seq 30); do
  db=soak_$i
  printf '[Judge]\r\nserver_type=postgres\r\nserver_port=%s\r\nserver_db=%s\r\nserver_user=%s\r\nserver_name=%s\r\n' $QCFLEET_PG_PORT $db "$QCFLEET_PG_USER" "$QCFLEET_PG_HOST" > qcfleet.ini
  ./qcfleet-setup --server-only >/dev/null 2>&1 & p=$!
  sleep 0.$(printf '%03d' $((RANDOM % 400))); kill -9 $p 2>/dev/null; wait $p 2>/dev/null
  ./qcfleet-setup --if-missing --server-only >/dev/null 2>&1; rc=$?
  ok=$(psql -h "$QCFLEET_PG_HOST" -p "$QCFLEET_PG_PORT" -U "$QCFLEET_PG_USER" -d $db -Atc "select (select max(version) from schema_version)::text || '/' || (select count(*) from userk)" 2>/dev/null)
  if [ "$ok" != "1/1" ]; then pg_bad=$((pg_bad+1)); if [ $rc = 0 ]; then pg_kept_bad=$((pg_kept_bad+1)); else pg_refused=$((pg_refused+1)); fi; fi
done
echo "postgres: 30 kills, incomplete/absent after check: $pg_bad (refused with a message: $pg_refused, passed anyway: $pg_kept_bad)"
rm -rf $w
