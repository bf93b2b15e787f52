#!/usr/bin/env bash
# Restores a backup of backup-server.sh into a new database, in pinyin order, owned by the
# set-up role, with the daily role's rights of server-prepare.sh; then checks the ordering
# and the version. Run by the server's administrator (a role that may create databases and
# act as the owner):
#
#   scripts/admin/restore-server.sh BACKUP_FILE NEW_DATABASE [SETUP_ROLE [DAILY_ROLE]]
#
# A plain createdb would sort Chinese by its bytes: the database is made here with the ICU
# options. Put it in place of the old one with server-switch.sh afterwards.
set -euo pipefail
. "$(dirname "$0")/common.sh"
backup="${1:?the backup file}"
db="${2:?the name of the new database}"
owner="${3:-qcfleet_setup}"
daily="${4:-qcfleet_clerk}"
[ -f "$backup" ] || { echo "读不了备份文件 $backup：没有这个文件，请检查备份文件名（第一个参数）" >&2; exit 1; }
hold_backup_lock "$(dirname "$backup")"
server_step "读取备份文件 $backup" pg_restore --list -- "$backup" >/dev/null
for role in "$owner" "$daily"; do
  found=$(server_step "查找角色 $role" psql -X -At -d postgres -v role="$role" <<<"select count(*) from pg_roles where rolname = :'role'")
  [ "$found" = 1 ] || { echo "服务器上没有角色 $role：先用 server-prepare.sh 建好" >&2; exit 1; }
done
server_step "新建数据库 $db" createdb --template=template0 --encoding=UTF8 --locale-provider=icu --icu-locale=zh --locale=C.UTF-8 \
  --owner="$owner" "$db"
if ! words=$(pg_restore --exit-on-error --single-transaction --no-owner --no-acl --role="$owner" --dbname="$db" "$backup" 2>&1) ||
   ! words=$(psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v db="$db" -v setup="$owner" -v daily="$daily" \
       -f "$(dirname "$0")/server-rights.sql" 2>&1); then
  dropdb "$db"
  echo "恢复失败，新数据库已删除：$(server_cause "$words")" >&2
  echo "（工具的原话：$words）" >&2
  exit 1
fi
check=$(psql -X -At -d "$db" -c "select case when '阿' < '李' and '李' < '张' then 'pinyin' else 'bytes' end, (select max(version) from schema_version)")
[ "${check%%|*}" = pinyin ] || { echo "数据库 $db 的排序不是拼音顺序" >&2; exit 1; }
echo "已恢复到数据库 $db（版本 ${check##*|}），日常角色 $daily 的权限已按建库时设好"
