#!/usr/bin/env bash
# Puts a backup made by backup-embedded.sh back as the embedded server database:
#
#   scripts/admin/restore-embedded.sh BACKUP_FILE PROGRAM_FOLDER
#
# Refused while a program works on the folder's data (it would go on saving into the replaced
# file) and, until the restore ends, no program starts there. The database it replaces is
# kept beside it as mbtqdb.db.before-restore-TIME. A backup of an earlier version is put back
# as it is: the earlier program works on it, this one after qcfleet-setup --upgrade.
set -euo pipefail
. "$(dirname "$0")/common.sh"
backup="${1:?the backup file}"
dir="${2:?the program folder, e.g. ~/qcfleet}"
require_folder_owner "$dir" "$0" "$@"
db=$(embedded_file "$dir")
hold_data_lock "$(dirname "$db")" exclusive
"$dir/qcfleet-setup" --check "$backup" >/dev/null || { echo "不是完好的数据库备份：$backup" >&2; exit 1; }
if [ -f "$db" ]; then
  keep="$db.before-restore-$(date +%Y%m%d-%H%M%S)"
  case "$keep" in *"'"*) echo "文件名里不能有单引号：$keep" >&2; exit 1 ;; esac
  sqlite3 "$db" ".timeout 10000" ".backup '$keep'"
  echo "原来的数据库留在 $keep"
fi
cp "$backup" "$db.restoring"
chmod 600 "$db.restoring"
sync "$db.restoring"
rm -f "$db-wal" "$db-shm" # the old file's journal must not be read into the backup
mv -f "$db.restoring" "$db"
sync "$(dirname "$db")"
# The result, checked again; its version tells which program works on it.
"$dir/qcfleet-setup" --check "$db"
