#!/usr/bin/env bash
# Puts a backup made by backup-embedded.sh back as the embedded server database. Close the
# program first. The database it replaces is kept beside it as mbtqdb.db.before-restore-….
#
#   scripts/admin/restore-embedded.sh BACKUP_FILE PROGRAM_FOLDER
set -euo pipefail
backup="${1:?the backup file}"
dir="${2:?the program folder, e.g. ~/qcfleet}"
db="$dir/dat/mbtqdb.db"
"$dir/qcfleet-setup" --check "$backup" >/dev/null || { echo "不是完好的数据库备份：$backup" >&2; exit 1; }
mkdir -p "$dir/dat"
if [ -f "$db" ]; then
  keep="$db.before-restore-$(date +%Y%m%d-%H%M%S)"
  sqlite3 "$db" ".timeout 10000" ".backup '$keep'"
  echo "原来的数据库留在 $keep"
fi
cp "$backup" "$db.restoring"
sync "$db.restoring"
rm -f "$db-wal" "$db-shm" # the old file's journal must not be read into the backup
mv -f "$db.restoring" "$db"
# The program's own check: complete, of this version.
"$dir/qcfleet-setup" --if-missing --server-only
