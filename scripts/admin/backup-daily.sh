#!/usr/bin/env bash
# The daily backup of a program folder, for cron or a systemd timer (docs/admin.md, section 4):
#
#   scripts/admin/backup-daily.sh PROGRAM_FOLDER [COPIES]
#
# Backs up the embedded database (when the settings name no server), the settings and the
# print templates edited in the report designer into PROGRAM_FOLDER/backup/, keeps the newest
# COPIES (default 14) of each, and copies this run's files off the machine when
# QCFLEET_BACKUP_COPY_TO names a place: a folder (a mounted disk) or HOST:FOLDER (through scp,
# with the account's SSH key).
set -euo pipefail
here="$(dirname "$0")"
. "$here/common.sh"
dir="${1:?the program folder, e.g. ~/qcfleet}"
copies="${2:-14}"
[[ "$copies" =~ ^[1-9][0-9]*$ ]] || { echo "要保留的份数必须是正整数：$copies" >&2; exit 1; }
backups="$dir/backup"
mkdir -p "$backups"
made=()
# What the embedded backup says (its version, or why it failed) goes to the caller: cron mails it.
if "$dir/qcfleet-setup" --embedded-file >/dev/null 2>&1; then
  made+=("$("$here/backup-embedded.sh" "$dir")")
else
  echo "设置指定的是服务器上的数据库：它由服务器上的 backup-server.sh 备份；这里只备份设置和打印模板"
fi
files=()
for f in qcfleet.ini report; do [ -e "$dir/$f" ] && files+=("$f"); done
if [ ${#files[@]} -gt 0 ]; then
  settings="$backups/settings-report-$(date +%Y%m%d-%H%M%S).tar.gz"
  tar -C "$dir" -czf "$settings" "${files[@]}"
  made+=("$settings")
fi
# The newest copies of each kind stay; older ones go.
prune() {
  find "$backups" -maxdepth 1 -name "$1" -printf '%T@ %p\n' | sort -rn | tail -n +$((copies + 1)) | cut -d' ' -f2- |
    while IFS= read -r old; do rm -f -- "$old"; done
}
prune 'mbtqdb-v*.db'
prune 'settings-report-*.tar.gz'
if [ -n "${QCFLEET_BACKUP_COPY_TO:-}" ]; then
  case "$QCFLEET_BACKUP_COPY_TO" in
    *:*) scp -q -p -- "${made[@]}" "$QCFLEET_BACKUP_COPY_TO/" ;;
    *) mkdir -p "$QCFLEET_BACKUP_COPY_TO" && cp -p -- "${made[@]}" "$QCFLEET_BACKUP_COPY_TO/" ;;
  esac
  echo "已复制到 $QCFLEET_BACKUP_COPY_TO"
fi
printf '%s\n' "${made[@]}"
