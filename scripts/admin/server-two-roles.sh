#!/usr/bin/env bash
# Moves a server database of an earlier release, made and used by one role, to the two roles
# of server-prepare.sh: the set-up role becomes the owner of the database and its tables, the
# daily role gets the rights to read and write rows. Run as the database superuser:
#
#   QCFLEET_SETUP_PASSWORD=… QCFLEET_DAILY_PASSWORD=… \
#     scripts/admin/server-two-roles.sh DATABASE OLD_ROLE [SETUP_ROLE [DAILY_ROLE]]
#
# Afterwards give the workstations the daily role in their settings, and when none uses the
# old role any more: ALTER ROLE old_role NOLOGIN.
set -euo pipefail
here="$(dirname "$0")"
. "$here/common.sh"
db="${1:?the database, e.g. mbtqdb}"
old_role="${2:?the role that owns the database now}"
setup_role="${3:-qcfleet_setup}"
daily_role="${4:-qcfleet_clerk}"
[ "$old_role" != "$setup_role" ] && [ "$old_role" != "$daily_role" ] || { echo "原来的角色不能就是新的两个角色之一" >&2; exit 1; }
"$here/server-prepare.sh" "$db" "$setup_role" "$daily_role" >/dev/null
server_step "把数据库 $db 交给 $setup_role" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v db="$db" -v old="$old_role" -v setup="$setup_role" <<'SQL'
begin;
alter database :"db" owner to :"setup";
reassign owned by :"old" to :"setup";
commit;
SQL
server_step "给数据库 $db 设权限" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v db="$db" -v setup="$setup_role" -v daily="$daily_role" -f "$here/server-rights.sql"
echo "数据库 $db 现在属于 $setup_role，日常用 $daily_role；工作站设置改好后可停用 $old_role"
