#!/usr/bin/env bash
# Puts a backup made by backup-embedded.sh back as the embedded server database:
#
#   scripts/admin/restore-embedded.sh BACKUP_FILE PROGRAM_FOLDER
#
# Refused while a program works on the folder's data (it would go on saving into the replaced
# file) and, until the restore ends, no program starts there. The database it replaces is
# kept beside it as mbtqdb.db.before-restore-TIME. A backup of an earlier version is put back
# as it is: the earlier program works on it, this one after qcfleet-setup --upgrade.
#
# A failed or killed restore leaves the folder as it was: the backup is copied under
# mbtqdb.db.restoring (after a look at the free space) and renamed over the database only when
# complete and checked; the kept database is a second name of the replaced file (made at once,
# taking no space). The next restore removes what a killed one left.
set -euo pipefail
. "$(dirname "$0")/common.sh"
backup="${1:?the backup file}"
dir="${2:?the program folder, e.g. ~/qcfleet}"
require_folder_owner "$dir" "$0" "$@"
db=$(embedded_file "$dir")
[ -f "$backup" ] || { echo "读不了备份文件 $backup：没有这个文件，请检查备份文件名（第一个参数）" >&2; exit 1; }
hold_backup_lock "$(dirname "$backup")" "$(dirname "$db")"
hold_data_lock "$(dirname "$db")" exclusive
# What a killed restore left: its partial copy, and a kept name of the database still in use.
rm -f -- "$db.restoring"
for piece in "$db".before-restore-*; do
  if [ -f "$piece" ] && { [ "$piece" -ef "$db" ] || [ ! -s "$piece" ]; }; then
    rm -f -- "$piece"
    echo "已删除上次中断的恢复留下的 $piece" >&2
  fi
done
"$dir/qcfleet-setup" --check "$backup" >/dev/null || { echo "不是完好的数据库备份：$backup" >&2; exit 1; }
untouched="原来的数据库没有动：$db"
[ -f "$db" ] || untouched="没有改动数据文件夹 $(dirname "$db")"
has_room "$(dirname "$db")" "$(stat -c %s -- "$backup")" "恢复" || { echo "$untouched" >&2; exit 1; }
trap 'rm -f -- "$db.restoring"' EXIT
if ! words=$({ cp -- "$backup" "$db.restoring" && chmod 600 "$db.restoring" && sync -- "$db.restoring"; } 2>&1); then
  explain_write_failure "恢复" "$words"
  echo "$untouched" >&2
  exit 1
fi
if ! checked=$("$dir/qcfleet-setup" --check "$db.restoring" 2>&1); then
  echo "复制出来的备份检查没有通过：$checked" >&2
  echo "$untouched" >&2
  exit 1
fi
keep=""
if [ -f "$db" ]; then
  # Saves still in the -wal file go into the database first: the kept name must hold them.
  if [ -s "$db-wal" ]; then
    words=$(sqlite3 "$db" ".bail on" ".timeout 10000" "pragma wal_checkpoint(truncate)" 2>&1) || true
    if [[ "$words" != "0|"* ]]; then
      explain_write_failure "恢复" "$words"
      echo "$untouched" >&2
      exit 1
    fi
  fi
  base="$db.before-restore-$(date +%Y%m%d-%H%M%S)"
  keep="$base"
  n=2
  while [ -e "$keep" ]; do keep="$base-$n"; n=$((n + 1)); done
  if ! words=$(ln -- "$db" "$keep" 2>&1); then
    echo "无法给原来的数据库留一个名字 $keep：$(cause_of "$words")（$words）" >&2
    echo "$untouched" >&2
    exit 1
  fi
fi
rm -f -- "$db-wal" "$db-shm" # the old file's journal must not be read into the backup
mv -f -- "$db.restoring" "$db"
trap - EXIT
sync -- "$(dirname "$db")"
[ -z "$keep" ] || echo "原来的数据库留在 $keep"
# The result, checked again; its version tells which program works on it.
"$dir/qcfleet-setup" --check "$db"
