#!/usr/bin/env bash
# Backs up the shared database of a PostgreSQL server (workstations may go on working):
#
#   scripts/admin/backup-server.sh DATABASE [BACKUP_FILE]
#
# The server is reached through libpq's PGHOST, PGPORT, PGUSER (the set-up role, say) and
# PGPASSWORD or ~/.pgpass. The default name carries the database's version:
# DATABASE-vN-TIME.dump. The dump is written under a partial name, checked, and only then
# given its name; on any failure (a full disk, say) no file is left, and the next run removes
# what a killed one left. One run at a time writes into a folder: a second one waits for it,
# and two made within one second get names of their own. The dump keeps the
# database's pinyin ordering for restore-server.sh. A database of an earlier version is
# backed up as well. With QCFLEET_BACKUP_COPY_TO set, the dump is also copied off the machine
# and checked, as backup-daily.sh copies its files.
set -euo pipefail
. "$(dirname "$0")/common.sh"
db="${1:?the database, e.g. mbtqdb}"
require_folder_owner "$(dirname -- "${2:-./x}")" "$0" "$@"
server_step "连接数据库 $db" psql -X -At -d "$db" -c "select 1" >/dev/null
# Before the mark existed a database had no version table: version 0.
version=$(psql -X -At -d "$db" -c "select max(version) from schema_version" 2>/dev/null || echo 0)
out="${2:-}"
folder=$(dirname "${out:-./x}")
hold_backup_lock "$folder"
remove_killed_backups "$folder"
[ -z "$out" ] || [ ! -e "$out" ] || { echo "备份文件已存在：$out" >&2; exit 1; }
if [ -z "$out" ]; then
  # Two backups within one second never share a name: a backup never replaces another.
  base="$db-v$version-$(date +%Y%m%d-%H%M%S)"
  out="$base.dump"
  n=2
  while [ -e "$out" ]; do out="$base-$n.dump"; n=$((n + 1)); done
fi
building="${out%.dump}.$$.dump.partial"
trap 'rm -f -- "$building"' EXIT
if ! words=$(pg_dump --format=custom --file="$building" --dbname="$db" 2>&1); then
  explain_write_failure "备份" "$words"
  exit 1
fi
if ! words=$(pg_restore --list "$building" 2>&1 >/dev/null); then
  echo "备份检查没有通过" >&2
  explain_write_failure "备份" "$words"
  exit 1
fi
sync -- "$building"
mv -n -- "$building" "$out"
[ ! -e "$building" ] || { echo "备份文件已存在：$out" >&2; exit 1; }
trap - EXIT
# Copied off the machine when QCFLEET_BACKUP_COPY_TO names a folder or host:folder, checked as
# the daily's copies are; a copy that failed leaves the dump here and ends with its cause.
if [ -n "${QCFLEET_BACKUP_COPY_TO:-}" ]; then
  . "$(dirname "$0")/copy-off.sh"
  if ! copy_off "$QCFLEET_BACKUP_COPY_TO" "$out"; then
    echo "服务器备份失败：备份 $out 已做好，但没有复制到 $QCFLEET_BACKUP_COPY_TO：$copy_failure" >&2
    exit 1
  fi
fi
echo "$out"
# A night run by cron stays quiet: cron mails only what a failed one prints.
[ ! -t 2 ] || echo "版本 $version" >&2
