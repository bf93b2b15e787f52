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
# HOST:FOLDER (through scp, with the account's SSH key). Each copy is written under a partial
# name, compared with what was sent and only then given its name.
#
# A night that succeeds prints nothing (cron mails only what a command prints), unless run at
# a terminal. Whatever fails, the exit status says so and everything the run did is printed
# with the cause: a settings file the set-up program cannot read, a set-up program that cannot
# tell where the data is, a full disk, a copy that did not arrive. The settings and templates
# are still backed up then, and the local backups stay.
set -euo pipefail
here="$(dirname "$0")"
. "$here/common.sh"
dir="${1:?the program folder, e.g. ~/qcfleet}"
copies="${2:-14}"
require_folder_owner "$dir" "$0" "$@"
[[ "$copies" =~ ^[1-9][0-9]*$ ]] || { echo "要保留的份数必须是正整数：$copies" >&2; exit 1; }
[ -x "$dir/qcfleet-setup" ] || { echo "不是程序文件夹（没有 qcfleet-setup）：$dir" >&2; exit 1; }
backups="$dir/backup"
hold_backup_lock "$backups"
remove_killed_backups "$backups"
said=() # what the run did: shown at a terminal, or with a failure
made=()
failed=""
fail_with() { failed="${failed:+$failed；}$*"; }
# A new name in the backup folder: the time's name, or with one number added when a backup of
# the same second has it.
free_name() { # STEM EXTENSION
  local name="$backups/$1$2" n=2
  while [ -e "$name" ]; do name="$backups/$1-$n$2"; n=$((n + 1)); done
  printf '%s\n' "$name"
}
# Asked explicitly: status 2 is "the settings name a server", 0 the embedded file; anything
# else is no answer, and the night's backup has failed.
kind=0
where=$("$dir/qcfleet-setup" --embedded-file 2>&1) || kind=$?
case $kind in
  0)
    # What the embedded backup says (its version, or why it failed) is part of the run's report.
    # Its file loses its name as soon as it is open: a killed run leaves none behind.
    told=$(mktemp)
    exec 6<>"$told"
    rm -f -- "$told"
    told=/dev/fd/6
    if backup=$("$here/backup-embedded.sh" "$dir" 2>&6); then
      said+=("$(cat "$told")")
      stem=$(basename "$backup" .db)
      [[ ! "$stem" =~ ^(.*-[0-9]{8}-[0-9]{6})-[0-9]+$ ]] || stem="${BASH_REMATCH[1]}"
      daily=$(free_name "daily-$stem" .db)
      mv -n -- "$backup" "$daily"
      made+=("$daily")
    else
      cat "$told" >&2
      fail_with "数据库没有备份（原因见上）"
    fi
    exec 6>&-
    ;;
  2) said+=("设置指定的是服务器上的数据库：它由服务器上的 backup-server.sh 备份；这里只备份设置和打印模板") ;;
  *)
    echo "$where" >&2
    fail_with "无法确定数据库在哪里：$dir/qcfleet-setup --embedded-file 失败（退出码 $kind，原因见上），数据库没有备份"
    ;;
esac
files=()
for f in qcfleet.ini report; do [ -e "$dir/$f" ] && files+=("$f"); done
if [ ${#files[@]} -gt 0 ]; then
  settings=$(free_name "settings-report-$(date +%Y%m%d-%H%M%S)" .tar.gz)
  if words=$(tar -C "$dir" -czf "$settings.partial" "${files[@]}" 2>&1) && mv -n -- "$settings.partial" "$settings"; then
    made+=("$settings")
  else
    rm -f -- "$settings.partial"
    explain_write_failure "设置和打印模板的备份" "$words"
    fail_with "设置和打印模板没有备份"
  fi
fi
# The newest copies of the daily's own files stay; older ones go. Nothing else is touched. A
# backup folder that is a link to another disk is pruned there.
prune() {
  find -H "$backups" -maxdepth 1 -type f -name "$1" -printf '%T@ %p\n' | sort -rn | tail -n +$((copies + 1)) | cut -d' ' -f2- |
    while IFS= read -r old; do rm -f -- "$old"; done
}
prune 'daily-mbtqdb-v*.db'
prune 'settings-report-*.tar.gz'
if [ -n "${QCFLEET_BACKUP_COPY_TO:-}" ] && [ ${#made[@]} -gt 0 ]; then
  . "$here/copy-off.sh"
  if copy_off "$QCFLEET_BACKUP_COPY_TO" "${made[@]}"; then
    said+=("已复制到 $QCFLEET_BACKUP_COPY_TO 并核对无误")
  else
    fail_with "没有复制到 $QCFLEET_BACKUP_COPY_TO：$copy_failure；本机的备份还在 $backups"
  fi
fi
said+=("${made[@]}")
if [ -n "$failed" ]; then
  printf '%s\n' "${said[@]}" | grep -v '^$' >&2 || true
  echo "每日备份失败：$failed" >&2
  exit 1
fi
[ ! -t 1 ] || printf '%s\n' "${said[@]}" | grep -v '^$' || true
