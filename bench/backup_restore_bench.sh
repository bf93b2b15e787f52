#!/usr/bin/env bash
# Backup and restore of a large database through the administrator's scripts, against the
# plain tools alone: `cp` of the embedded file, `pg_dump` / `pg_restore` of the server
# database. The data is made in a scratch folder (default /tmp; QCFLEET_BENCH_DIR) and removed
# afterwards. Run from the source tree after scripts/build.sh, with a PostgreSQL server:
#
#   scripts/with-test-server.sh bench/backup_restore_bench.sh [SIZE_MB]     # default 1024
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
size_mb="${1:-1024}"
work=$(mktemp -d "${QCFLEET_BENCH_DIR:-/tmp}/qcfleet-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
report() { printf '%-48s %8.2f s  %8.2f s   x %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
total_rows=$((size_mb * 1024)) # rows of about 1 KB in the customer table

printf '%-48s %10s  %10s   %s\n' "" "script" "plain tool" "ratio"
home="$work/qcfleet"
"$src/scripts/install.sh" "$src/build" "$home" >/dev/null
"$home/qcfleet-setup" --if-missing >/dev/null
db="$home/dat/mbtqdb.db"
sqlite3 "$db" "pragma journal_mode=wal" "with recursive n(x) as (select 1 union all select x + 1 from n where x < $total_rows)
  insert into w_khmcb(khmc, khdz) select '客户' || x, printf('%.960c', 'x') || x from n" >/dev/null
echo "embedded file: $(du -m "$db" | cut -f1) MB"
t_backup=$(seconds "$src/scripts/admin/backup-embedded.sh" "$home" "$work/backup.db")
t_cp=$(seconds cp "$db" "$work/plain.db")
sync
report "embedded backup (backup-embedded.sh / cp)" "$t_backup" "$t_cp"
t_restore=$(seconds "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home")
t_cp_back=$(seconds cp "$work/plain.db" "$work/plain-back.db")
report "embedded restore (restore-embedded.sh / cp)" "$t_restore" "$t_cp_back"
rm -rf "$work"/*.db "$home"

[ -n "${QCFLEET_PG_PORT:-}" ] || { echo "no PostgreSQL server: server figures skipped"; exit 0; }
export PGHOST="$QCFLEET_PG_HOST" PGPORT="$QCFLEET_PG_PORT" PGUSER="$QCFLEET_PG_USER"
name="qcfleet_bench_$$"
trap 'for d in "$name" "${name}_a" "${name}_b"; do dropdb --if-exists --force "$d" 2>/dev/null; done
      for r in "${name}_setup" "${name}_clerk"; do psql -X -q -d postgres -c "drop role if exists \"$r\"" 2>/dev/null; done
      rm -rf "$work"' EXIT
QCFLEET_SETUP_PASSWORD=x QCFLEET_DAILY_PASSWORD=y "$src/scripts/admin/server-prepare.sh" "$name" "${name}_setup" "${name}_clerk" >/dev/null
mkdir -p "$work/ws"
cp "$src/build/bin/qcfleet-setup" "$work/ws/"
printf '[Judge]\r\nserver_type=postgres\r\nserver_port=%s\r\nserver_db=%s\r\nserver_user=%s_setup\r\nserver_password=x\r\n' \
  "$PGPORT" "$name" "$name" > "$work/ws/setup.ini"
"$work/ws/qcfleet-setup" --server-only --server "$PGHOST" --settings "$work/ws/setup.ini" >/dev/null
psql -X -q -d "$name" -c "set role \"${name}_setup\"; insert into w_khmcb(khmc, khdz)
  select '客户' || x, repeat(md5(x::text), 30) from generate_series(1, $total_rows) as x"
echo "server database: $(psql -X -At -d "$name" -c "select pg_database_size(current_database()) / 1048576") MB"
t_backup=$(seconds "$src/scripts/admin/backup-server.sh" "$name" "$work/script.dump")
t_dump=$(seconds pg_dump --format=custom --file="$work/plain.dump" --dbname="$name")
report "server backup (backup-server.sh / pg_dump)" "$t_backup" "$t_dump"
t_restore=$(seconds "$src/scripts/admin/restore-server.sh" "$work/script.dump" "${name}_a" "${name}_setup" "${name}_clerk")
plain_restore() { createdb "${name}_b" && pg_restore --dbname="${name}_b" "$work/plain.dump"; }
t_pg_restore=$(seconds plain_restore)
report "server restore (restore-server.sh / pg_restore)" "$t_restore" "$t_pg_restore"
