#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL server on a free loopback port; the server and
# its files are gone afterwards. The command finds it through QCFLEET_PG_HOST/PORT/USER.
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgroot=$(mktemp -d /tmp/qcfleet-pg.XXXXXX)
as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -eq 0 ] && chown postgres "$pgroot"
port=""
for p in $(seq $((25432 + RANDOM % 400)) 26432); do
  if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then port=$p; break; fi
done
[ -n "$port" ] || { echo "no free port for the test server" >&2; exit 1; }
as_postgres "$pgbin/initdb" -D "$pgroot/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
stop_server() {
  as_postgres "$pgbin/pg_ctl" -D "$pgroot/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgroot"
}
trap stop_server EXIT
options="-p $port -k $pgroot -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
as_postgres "$pgbin/pg_ctl" -D "$pgroot/data" -l "$pgroot/server.log" -w -o "$options" start >/dev/null

export QCFLEET_PG_HOST=127.0.0.1 QCFLEET_PG_PORT=$port QCFLEET_PG_USER=postgres
# For the tests that stop and start the server under a running program (run alone by ctest).
export QCFLEET_PG_BIN=$pgbin QCFLEET_PG_DATA=$pgroot/data QCFLEET_PG_OPTIONS="$options"
"$@"
