#!/usr/bin/env bash
# Backs up the embedded server database of an installed program, while it runs or not:
#
#   scripts/admin/backup-embedded.sh PROGRAM_FOLDER [BACKUP_FILE]
#
# The default name carries the database's version: PROGRAM_FOLDER/backup/mbtqdb-vN-TIME.db.
# SQLite's online backup copies what the last saves left in the -wal file too (a plain copy
# of dat/mbtqdb.db does not). The copy is made under a partial name, checked, and only then
# given its name; on any failure (a full disk, say) no file is left, and the next run removes
# what a killed one left. One backup, restore or daily run at a time writes into a folder: a
# second one waits for it. A complete database of an earlier version (the one before an
# upgrade) is a good backup.
set -euo pipefail
. "$(dirname "$0")/common.sh"
dir="${1:?the program folder, e.g. ~/qcfleet}"
require_folder_owner "$dir" "$0" "$@"
db=$(embedded_file "$dir")
[ -f "$db" ] || { echo "没有数据库文件：$db" >&2; exit 1; }
hold_data_lock "$(dirname "$db")" shared
out="${2:-}"
folder=$(dirname "${out:-$dir/backup/x}")
hold_backup_lock "$folder" "$(dirname "$db")"
remove_killed_backups "$folder"
when=$(date +%Y%m%d-%H%M%S)
# A name of its own for each run's partial file: a run never writes into another's.
if [ -n "$out" ]; then building="${out%.db}.$$.db.partial"; else building="$dir/backup/mbtqdb-$when.$$.db.partial"; fi
[ -z "$out" ] || [ ! -e "$out" ] || { echo "备份文件已存在：$out" >&2; exit 1; }
case "$building" in *"'"*) echo "备份文件名里不能有单引号：$building" >&2; exit 1 ;; esac
trap 'rm -f -- "$building" "$building-journal" "$building-wal" "$building-shm"' EXIT
if ! words=$(sqlite3 "$db" ".bail on" ".timeout 10000" ".backup '$building'" 2>&1) || [ -n "$words" ]; then
  explain_write_failure "备份" "$words"
  exit 1
fi
if ! checked=$("$dir/qcfleet-setup" --check "$building" 2>&1); then
  echo "备份检查没有通过：$checked" >&2
  explain_write_failure "备份" ""
  exit 1
fi
version=$(sed -n 's/.*（版本 \([0-9]*\).*/\1/p' <<<"$checked")
if [ -z "$out" ]; then
  # Two backups within one second (the daily right after one made by hand) never share a name:
  # a backup never replaces another.
  out="$dir/backup/mbtqdb-v$version-$when.db"
  n=2
  while [ -e "$out" ]; do out="$dir/backup/mbtqdb-v$version-$when-$n.db"; n=$((n + 1)); done
fi
sync -- "$building"
mv -n -- "$building" "$out"
[ ! -e "$building" ] || { echo "备份文件已存在：$out" >&2; exit 1; }
trap - EXIT
echo "$out"
echo "版本 $version" >&2
