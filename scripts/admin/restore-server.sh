#!/usr/bin/env bash
# Restores a backup of backup-server.sh into a new database, in pinyin order, owned by the
# set-up role; then checks the ordering and the version. Run by the server's administrator
# (a role that may create databases and act as the owner):
#
#   scripts/admin/restore-server.sh BACKUP_FILE NEW_DATABASE [OWNER_ROLE]
#
# A plain createdb would sort Chinese by its bytes: the database is made here with the ICU
# options. Point the workstations' server_db at the new database (or rename it) afterwards.
set -euo pipefail
backup="${1:?the backup file}"
db="${2:?the name of the new database}"
owner="${3:-qcfleet_setup}"
pg_restore --list "$backup" >/dev/null
createdb --template=template0 --encoding=UTF8 --locale-provider=icu --icu-locale=zh --locale=C.UTF-8 \
  --owner="$owner" "$db"
if ! pg_restore --exit-on-error --single-transaction --no-owner --role="$owner" --dbname="$db" "$backup"; then
  dropdb "$db"
  echo "恢复失败，新数据库已删除" >&2
  exit 1
fi
check=$(psql -X -At -d "$db" -c "select case when '阿' < '李' and '李' < '张' then 'pinyin' else 'bytes' end, (select max(version) from schema_version)")
[ "${check%%|*}" = pinyin ] || { echo "数据库 $db 的排序不是拼音顺序" >&2; exit 1; }
echo "已恢复到数据库 $db（版本 ${check##*|}）"
