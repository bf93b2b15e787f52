#!/usr/bin/env bash
# Backs up the shared database of a PostgreSQL server (workstations may go on working):
#
#   scripts/admin/backup-server.sh DATABASE [BACKUP_FILE]
#
# The server is reached through libpq's PGHOST, PGPORT, PGUSER (the set-up role, say) and
# PGPASSWORD or ~/.pgpass. The dump keeps the database's pinyin ordering for restore-server.sh.
# A database of an earlier version is backed up as well; its version is printed.
set -euo pipefail
. "$(dirname "$0")/common.sh"
db="${1:?the database, e.g. mbtqdb}"
out="${2:-$db-$(date +%Y%m%d-%H%M%S).dump}"
[ -e "$out" ] && { echo "备份文件已存在：$out" >&2; exit 1; }
pg_dump --format=custom --file="$out" --dbname="$db"
pg_restore --list "$out" >/dev/null
echo "$out"
echo "版本 $(psql -X -At -d "$db" -c "select max(version) from schema_version" 2>/dev/null || echo 0)" >&2
