# What the administrator's scripts share; sourced, not run.
#
# The company's data: every file these scripts write is readable by its owner only.
umask 077

# The embedded server database file that the program folder's settings name, asked of the
# folder's set-up program: it prints the file, or ends with status 2 when the settings name a
# PostgreSQL server (the embedded file is not the company's data then: the scripts refuse).
# Any other failure (a damaged settings file; a set-up program of an earlier release, which
# does not know the question) ends the script with the set-up program's own words.
embedded_file() {
  local dir="$1" file rc=0
  [ -x "$dir/qcfleet-setup" ] || { echo "不是程序文件夹（没有 qcfleet-setup）：$dir" >&2; exit 1; }
  file=$("$dir/qcfleet-setup" --embedded-file 2>&1) || rc=$?
  case $rc in
    0) printf '%s\n' "$file" ;;
    2)
      echo "$file" >&2
      echo "服务器上的数据库请用 scripts/admin/backup-server.sh 和 scripts/admin/restore-server.sh" >&2
      exit 2
      ;;
    *)
      echo "$dir/qcfleet-setup 没有说出数据库在哪里（退出码 $rc）：" >&2
      echo "$file" >&2
      echo "（设置文件损坏时请修复或从备份恢复；若它是旧版的设置程序，请先装好新版程序，见管理说明第 7 节）" >&2
      exit 1
      ;;
  esac
}

# Says in Chinese why a backup could not be written when the disk is full (or the file would
# pass the size the account may write, or the disk fails), then the tool's own words.
explain_write_failure() {
  local what="$1" words="$2"
  if grep -qiE 'no space left|disk is full|file too large|SQLITE_FULL' <<<"$words"; then
    echo "磁盘空间不足（或超过允许的文件大小），$what没有做成，也没有留下不完整的文件。请腾出空间后再做。" >&2
  elif grep -qiE 'I/O error|could not write' <<<"$words"; then
    echo "写入磁盘出错（磁盘已满、超过允许的文件大小或磁盘故障），$what没有做成，也没有留下不完整的文件。" >&2
  else
    echo "$what没有做成，也没有留下不完整的文件。" >&2
  fi
  [ -z "$words" ] || echo "$words" >&2
}

# Takes the lock that every running program holds on the data folder: on the folder itself
# (descriptor 8) and on its file qcfleet.lock (descriptor 9, which the earlier releases take),
# for the rest of the script (and of the programs it starts). exclusive: no program may be
# running, nor any other process have a database file of the folder open; shared: no restore
# or upgrade may be under way. The lock file is never removed by hand: deleting it lets
# nothing past the folder's own lock, and the next program makes it again.
hold_data_lock() {
  local folder="$1" how="$2" lock="$1/qcfleet.lock" files=() f
  mkdir -p "$folder"
  # Anyone who runs the program from this folder must be able to open the lock.
  [ -e "$lock" ] || (umask 022 && : >>"$lock")
  exec 8<"$folder" 9<"$lock"
  if [ "$how" = exclusive ]; then
    for f in "$folder"/*.db; do [ ! -e "$f" ] || files+=("$f"); done
    if flock -n -x 8 && flock -n -x 9 && { [ ${#files[@]} = 0 ] || ! fuser -s "${files[@]}" 2>/dev/null; }; then
      return 0
    fi
    exec 8<&- 9<&-
    echo "程序正在使用数据文件夹 $folder（它的锁 $lock 被占用，或数据库文件正被打开）：请先关闭所有打开它的程序。" >&2
    echo "正在使用的进程（账户、进程号、程序）：" >&2
    fuser -v "$folder" "$lock" "${files[@]}" 2>&1 | grep -v -e '^Cannot stat' -e '^Specified filename' -e '^ *USER ' | sed 's/^ */  /' >&2 || true
  else
    flock -n -s 8 && flock -n -s 9 && return 0
    echo "数据文件夹 $folder 正在恢复或升级（它的锁 $lock 被占用）：请稍后再做。" >&2
  fi
  exit 1
}
