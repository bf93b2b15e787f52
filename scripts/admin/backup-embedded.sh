#!/usr/bin/env bash
# Backs up the embedded server database of an installed program, while it runs or not:
#
#   scripts/admin/backup-embedded.sh PROGRAM_FOLDER [BACKUP_FILE]
#
# SQLite's online backup copies what the last saves left in the -wal file too (a plain copy
# of dat/mbtqdb.db does not). The copy is checked before its name is printed.
set -euo pipefail
dir="${1:?the program folder, e.g. ~/qcfleet}"
out="${2:-$dir/backup/mbtqdb-$(date +%Y%m%d-%H%M%S).db}"
db="$dir/dat/mbtqdb.db"
[ -f "$db" ] || { echo "没有数据库文件：$db" >&2; exit 1; }
case "$out" in *"'"*) echo "备份文件名里不能有单引号：$out" >&2; exit 1 ;; esac
[ -e "$out" ] && { echo "备份文件已存在：$out" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
sqlite3 "$db" ".timeout 10000" ".backup '$out'"
"$dir/qcfleet-setup" --check "$out" >/dev/null || { echo "备份检查没有通过：$out" >&2; exit 1; }
echo "$out"
