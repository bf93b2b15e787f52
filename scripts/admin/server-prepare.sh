#!/usr/bin/env bash
# Prepares a PostgreSQL server for the program. Run once by the server's administrator as the
# database superuser, on the server (sudo -u postgres scripts/admin/server-prepare.sh) or with
# libpq's PGHOST/PGPORT/PGUSER pointing at it:
#
#   scripts/admin/server-prepare.sh [DATABASE [SETUP_ROLE [DAILY_ROLE]]]
#
# It makes the set-up role, which creates the tables with qcfleet-setup and owns them; the
# daily role of the workstations, which reads and writes rows but creates nothing; and the
# empty database, owned by the set-up role, in pinyin order (ICU locale zh). The passwords
# come from QCFLEET_SETUP_PASSWORD and QCFLEET_DAILY_PASSWORD.
set -euo pipefail
db="${1:-mbtqdb}"
setup_role="${2:-qcfleet_setup}"
daily_role="${3:-qcfleet_clerk}"
: "${QCFLEET_SETUP_PASSWORD:?QCFLEET_SETUP_PASSWORD: password of the set-up role}"
: "${QCFLEET_DAILY_PASSWORD:?QCFLEET_DAILY_PASSWORD: password of the daily role}"
psql -X -q -v ON_ERROR_STOP=1 -d postgres -v db="$db" -v setup="$setup_role" -v daily="$daily_role" \
  -v setup_pw="$QCFLEET_SETUP_PASSWORD" -v daily_pw="$QCFLEET_DAILY_PASSWORD" <<'SQL'
create role :"setup" login password :'setup_pw';
create role :"daily" login password :'daily_pw';
create database :"db" owner :"setup" template template0 encoding 'UTF8'
  locale_provider icu icu_locale 'zh' locale 'C.UTF-8';
revoke all on database :"db" from public;
grant connect, temporary on database :"db" to :"daily";
\connect :"db"
alter default privileges for role :"setup" in schema public
  grant select, insert, update, delete on tables to :"daily";
alter default privileges for role :"setup" in schema public
  grant usage, select on sequences to :"daily";
SQL
echo "数据库 $db 已建好：建表用 $setup_role，日常用 $daily_role"
