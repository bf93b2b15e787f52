#!/usr/bin/env bash
# Prepares a PostgreSQL server for the program. Run by the server's administrator as the
# database superuser, on the server (sudo -u postgres scripts/admin/server-prepare.sh) or with
# libpq's PGHOST/PGPORT/PGUSER pointing at it:
#
#   scripts/admin/server-prepare.sh [DATABASE [SETUP_ROLE [DAILY_ROLE]]]
#
# It makes the set-up role, which creates the tables with qcfleet-setup and owns them; the
# daily role of the workstations, which reads and writes rows but creates nothing; and the
# empty database, owned by the set-up role, in pinyin order (ICU locale zh). The passwords
# come from QCFLEET_SETUP_PASSWORD and QCFLEET_DAILY_PASSWORD (never on a command line, where
# other users of the computer could read them). It can run again, and for another database
# with the same roles: what exists is kept (a role keeps its password), the rights are given.
set -euo pipefail
. "$(dirname "$0")/common.sh"
db="${1:-mbtqdb}"
setup_role="${2:-qcfleet_setup}"
daily_role="${3:-qcfleet_clerk}"
for variable in QCFLEET_SETUP_PASSWORD QCFLEET_DAILY_PASSWORD; do
  if [ -z "${!variable:-}" ]; then
    echo "没有给出环境变量 $variable（建库角色和日常角色的密码）：什么也没有做。例如：" >&2
    echo "  sudo -u postgres env QCFLEET_SETUP_PASSWORD=… QCFLEET_DAILY_PASSWORD=… $0 $db $setup_role $daily_role" >&2
    exit 1
  fi
done
server_step "准备角色和数据库 $db" psql -X -q -v ON_ERROR_STOP=1 -d postgres -v db="$db" -v setup="$setup_role" -v daily="$daily_role" <<'SQL'
\getenv setup_pw QCFLEET_SETUP_PASSWORD
\getenv daily_pw QCFLEET_DAILY_PASSWORD
select format('create role %I login password %L', :'setup', :'setup_pw')
  where not exists (select from pg_roles where rolname = :'setup') \gexec
select format('create role %I login password %L', :'daily', :'daily_pw')
  where not exists (select from pg_roles where rolname = :'daily') \gexec
select format('create database %I owner %I template template0 encoding %L locale_provider icu icu_locale %L locale %L',
              :'db', :'setup', 'UTF8', 'zh', 'C.UTF-8')
  where not exists (select from pg_database where datname = :'db') \gexec
SQL
server_step "给数据库 $db 设权限" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v db="$db" -v setup="$setup_role" -v daily="$daily_role" \
  -f "$(dirname "$0")/server-rights.sql"
echo "数据库 $db 已准备好：建表用 $setup_role，日常用 $daily_role（已有的角色保留原密码）"
