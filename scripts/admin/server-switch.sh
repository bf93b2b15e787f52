#!/usr/bin/env bash
# Puts a database restored by restore-server.sh in place of the one the workstations use, as
# the database superuser (sudo -u postgres, or libpq's PGHOST/PGPORT/PGUSER):
#
#   scripts/admin/server-switch.sh DATABASE RESTORED_DATABASE
#
# The clerks are kept out while it happens: the database takes no new connection, the open
# ones are ended (pg_stat_activity names them first), then the old database is renamed to
# DATABASE_before_restore_TIME (left closed to connections, so that nothing is saved into it)
# and the restored one takes its name. The workstations' programs connect again by
# themselves and work on the restored data.
set -euo pipefail
db="${1:?the database the workstations use, e.g. mbtqdb}"
restored="${2:?the restored database}"
old="${db}_before_restore_$(date +%Y%m%d_%H%M%S)"
sql() { psql -X -q -v ON_ERROR_STOP=1 -d postgres -v db="$db" -v restored="$restored" -v old="$old" "$@"; }
sql -P footer=off <<'SQL'
select usename as "断开的用户", client_addr as "工作站", application_name as "程序", backend_start as "连接时间"
  from pg_stat_activity where datname = :'db' and pid <> pg_backend_pid();
alter database :"db" allow_connections false;
SQL
for _ in $(seq 50); do
  left=$(sql -At <<'SQL'
select count(pg_terminate_backend(pid)) from pg_stat_activity where datname in (:'db', :'restored') and pid <> pg_backend_pid();
SQL
)
  [ "$left" = 0 ] && break
  sleep 0.2
done
if ! sql --single-transaction <<'SQL'
alter database :"db" rename to :"old";
alter database :"restored" rename to :"db";
alter database :"db" allow_connections true;
SQL
then
  sql <<<'alter database :"db" allow_connections true' 2>/dev/null || true
  echo "没有换成：数据库 $db 仍是原来的数据" >&2
  exit 1
fi
echo "数据库 $db 现在是恢复的数据；原来的改名为 $old（不接受连接）"
