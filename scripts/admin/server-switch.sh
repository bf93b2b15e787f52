#!/usr/bin/env bash
# Puts a database restored by restore-server.sh in place of the one the workstations use, as
# the database superuser (sudo -u postgres, or libpq's PGHOST/PGPORT/PGUSER):
#
#   scripts/admin/server-switch.sh DATABASE RESTORED_DATABASE [--other-version]
#
# Nothing is ended before both databases are found and their versions compared. A restored
# database of another version than the one it replaces is refused: the open programs would
# connect again to it and save into tables made for another version. --other-version switches
# all the same (the way back of an upgrade, with every workstation's program closed or of the
# restored database's version); programs of the other version then stop at their next save.
# The clerks are kept out while it happens: the database takes no new connection, the open
# ones are ended (pg_stat_activity names them first), then the old database is renamed to
# DATABASE_before_restore_TIME (left closed to connections, so that nothing is saved into it)
# and the restored one takes its name. The workstations' programs connect again by
# themselves and work on the restored data.
set -euo pipefail
. "$(dirname "$0")/common.sh"
db="${1:?the database the workstations use, e.g. mbtqdb}"
restored="${2:?the restored database}"
other_version="${3:-}"
case "$other_version" in "" | --other-version) ;; *) echo "不认识的选项：$other_version" >&2; exit 1 ;; esac
old="${db}_before_restore_$(date +%Y%m%d_%H%M%S)"
sql() { psql -X -q -v ON_ERROR_STOP=1 -d postgres -v db="$db" -v restored="$restored" -v old="$old" "$@"; }
for d in "$db" "$restored"; do
  found=$(server_step "查找数据库 $d（还什么都没有改）" psql -X -At -d postgres -v d="$d" <<<"select count(*) from pg_database where datname = :'d'")
  [ "$found" = 1 ] || { echo "服务器上没有数据库 $d：请检查参数里的数据库名。什么也没有改，没有断开任何连接" >&2; exit 1; }
done
# The version mark of a database's tables; 0 for one made before the mark existed. A database
# kept by an earlier switch takes no connection: it is opened for the moment of the question
# (the workstations connect to another name), then closed again.
version_of() {
  local closed
  closed=$(server_step "查看数据库 $1" psql -X -At -d postgres -v d="$1" <<<"select not datallowconn from pg_database where datname = :'d'")
  [ "$closed" != t ] || server_step "打开数据库 $1" psql -X -q -d postgres -v d="$1" <<<'alter database :"d" allow_connections true'
  if [ "$(server_step "读取数据库 $1 的版本" psql -X -At -d "$1" -c "select to_regclass('schema_version') is not null")" = t ]; then
    server_step "读取数据库 $1 的版本" psql -X -At -d "$1" -c "select coalesce(max(version), 0) from schema_version"
  else
    echo 0
  fi
  [ "$closed" != t ] || server_step "关闭数据库 $1" psql -X -q -d postgres -v d="$1" <<<'alter database :"d" allow_connections false'
}
now_version=$(version_of "$db")
restored_version=$(version_of "$restored")
if [ "$now_version" != "$restored_version" ] && [ -z "$other_version" ]; then
  echo "恢复的数据库 $restored 是版本 $restored_version，现在用的 $db 是版本 $now_version：没有换，没有断开任何连接。" >&2
  echo "换上后，还开着的程序会连上另一个版本的数据库。请先用 qcfleet-setup --upgrade 把恢复的数据库升级到版本 $now_version；" >&2
  echo "或者（升级后退回时）关闭所有工作站的程序、装好与它同版本的程序后，加 --other-version 再换。" >&2
  exit 1
fi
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
echo "数据库 $db 现在是恢复的数据（版本 $restored_version）；原来的改名为 $old（不接受连接）"
