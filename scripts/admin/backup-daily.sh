#!/usr/bin/env bash
# The daily backup of a program folder, for cron or a systemd timer (docs/admin.md, section 4):
#
#   scripts/admin/backup-daily.sh PROGRAM_FOLDER [COPIES]
#
# Backs up the embedded database (when the settings name no server), the settings and the
# print templates edited in the report designer into PROGRAM_FOLDER/backup/, keeps the newest
# COPIES (default 14) of its own files (daily-mbtqdb-vN-TIME.db, settings-report-TIME.tar.gz:
# a backup made by hand or before an upgrade is never pruned), and copies this run's files off
# the machine when QCFLEET_BACKUP_COPY_TO names a place: a folder (a mounted disk) or
# HOST:FOLDER (through scp, with the account's SSH key).
#
# Whatever fails, the exit status says so and the cause is printed (cron mails it): a settings
# file the set-up program cannot read, a set-up program that cannot tell where the data is,
# a full disk. The settings and templates are still backed up then.
set -euo pipefail
here="$(dirname "$0")"
. "$here/common.sh"
dir="${1:?the program folder, e.g. ~/qcfleet}"
copies="${2:-14}"
require_folder_owner "$dir" "$0" "$@"
[[ "$copies" =~ ^[1-9][0-9]*$ ]] || { echo "要保留的份数必须是正整数：$copies" >&2; exit 1; }
[ -x "$dir/qcfleet-setup" ] || { echo "不是程序文件夹（没有 qcfleet-setup）：$dir" >&2; exit 1; }
backups="$dir/backup"
mkdir -p "$backups"
made=()
failed=""
# Asked explicitly: status 2 is "the settings name a server", 0 the embedded file; anything
# else is no answer, and the night's backup has failed.
kind=0
where=$("$dir/qcfleet-setup" --embedded-file 2>&1) || kind=$?
case $kind in
  0)
    # What the embedded backup says (its version, or why it failed) goes to the caller.
    if backup=$("$here/backup-embedded.sh" "$dir"); then
      base="$backups/daily-$(basename "$backup" .db)"
      daily="$base.db"
      i=1
      while [ -e "$daily" ]; do i=$((i + 1)); daily="$base-$i.db"; done # never replace a copy
      mv -n -- "$backup" "$daily"
      made+=("$daily")
    else
      failed="数据库没有备份（原因见上）"
    fi
    ;;
  2) echo "设置指定的是服务器上的数据库：它由服务器上的 backup-server.sh 备份；这里只备份设置和打印模板" ;;
  *)
    echo "$where" >&2
    failed="无法确定数据库在哪里：$dir/qcfleet-setup --embedded-file 失败（退出码 $kind，原因见上），数据库没有备份"
    ;;
esac
files=()
for f in qcfleet.ini report; do [ -e "$dir/$f" ] && files+=("$f"); done
if [ ${#files[@]} -gt 0 ]; then
  settings="$backups/settings-report-$(date +%Y%m%d-%H%M%S).tar.gz"
  if words=$(tar -C "$dir" -czf "$settings.partial" "${files[@]}" 2>&1) && mv -- "$settings.partial" "$settings"; then
    made+=("$settings")
  else
    rm -f -- "$settings.partial"
    explain_write_failure "设置和打印模板的备份" "$words"
    failed="${failed:+$failed；}设置和打印模板没有备份"
  fi
fi
# The newest copies of the daily's own files stay; older ones go. Nothing else is touched.
prune() {
  find "$backups" -maxdepth 1 -type f -name "$1" -printf '%T@ %p\n' | sort -rn | tail -n +$((copies + 1)) | cut -d' ' -f2- |
    while IFS= read -r old; do rm -f -- "$old"; done
}
prune 'daily-mbtqdb-v*.db'
prune 'settings-report-*.tar.gz'
if [ -n "${QCFLEET_BACKUP_COPY_TO:-}" ] && [ ${#made[@]} -gt 0 ]; then
  case "$QCFLEET_BACKUP_COPY_TO" in
    *:*) scp -q -p -- "${made[@]}" "$QCFLEET_BACKUP_COPY_TO/" ;;
    *) mkdir -p "$QCFLEET_BACKUP_COPY_TO" && cp -p -- "${made[@]}" "$QCFLEET_BACKUP_COPY_TO/" ;;
  esac
  echo "已复制到 $QCFLEET_BACKUP_COPY_TO"
fi
[ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]}"
if [ -n "$failed" ]; then
  echo "每日备份失败：$failed" >&2
  exit 1
fi
