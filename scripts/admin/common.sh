# What the administrator's scripts share; sourced, not run.
#
# The company's data: every file these scripts write is readable by its owner only.
umask 077
# The server's notices (a DROP … IF EXISTS that finds nothing) are news to nobody.
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"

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

# The account that owns a folder is the one whose files a script writes there. Run by another
# account (root through sudo, say), what it writes would belong to that account: the owner's
# program could not open a restored or upgraded database, and a backup would stop half done on
# a file it may not remove. Refused before anything is written, naming both accounts and the
# command to run instead:
#
#   require_folder_owner FOLDER "$0" "$@"
require_folder_owner() {
  local folder="$1" owner me
  shift
  owner=$(stat -c %U -- "$folder" 2>/dev/null) || { echo "找不到文件夹：$folder" >&2; exit 1; }
  me=$(id -un)
  [ "$owner" != "$me" ] || return 0
  echo "文件夹 $folder 属于账户 $owner，现在运行的是账户 $me：这样写出的文件 $owner 用不了，或者做到一半就因没有权限而停下。什么也没有改。" >&2
  echo "请用文件夹的所有者运行：" >&2
  echo "  sudo -u $owner $(printf '%q ' "$@")" >&2
  exit 1
}

# Runs one step of a server script (psql, pg_dump, createdb, …) and, when it fails, says in
# Chinese what to check first, then the tool's own words; ends the script. The server's notices
# are left out. what: the step, in the administrator's words.
#
#   server_step "备份数据库 $db" pg_dump …
server_step() {
  local what="$1" words rc=0
  shift
  words=$("$@" 2>&1) || rc=$?
  if [ $rc = 0 ]; then
    [ -z "$words" ] || printf '%s\n' "$words"
    return 0
  fi
  echo "$what：没有做成。$(server_cause "$words")。" >&2
  [ -z "$words" ] || echo "（工具的原话：$words）" >&2
  exit 1
}

# The cause of a server tool's failure, from its English text.
server_cause() {
  local words="$1"
  case "$words" in
    *"no pg_hba.conf entry"*) echo "服务器不让这个账户连接这个数据库：先检查给出的数据库名（或设置文件的 server_db）是否写对，再检查服务器的 pg_hba.conf" ;;
    *"database \""*"\" does not exist"*) echo "服务器上没有这个数据库：请检查给出的数据库名（或设置文件的 server_db）" ;;
    *"role \""*"\" does not exist"*) echo "服务器上没有这个角色（账户）：请检查给出的角色名，或用数据库超级用户运行（sudo -u postgres …，或 PGUSER）" ;;
    *"Peer authentication failed"* | *"password authentication failed"* | *"no password supplied"*)
      echo "服务器不接受这个账户登录：请用数据库超级用户运行（sudo -u postgres …），或检查 PGUSER 和密码（PGPASSWORD 或 ~/.pgpass）" ;;
    *"Is the server running"* | *"Connection refused"* | *"could not connect"* | *"No such file or directory"*"socket"* | *"timeout expired"*)
      echo "连接不上数据库服务器：服务器没有启动，或者 PGHOST / PGPORT 不对" ;;
    *"could not translate host name"*) echo "找不到数据库服务器：请检查 PGHOST" ;;
    *"already exists"*) echo "要新建的数据库已经存在：请另取一个名字，或确认它没用后先删掉（dropdb）" ;;
    *"could not open input file"* | *"input file does not appear to be a valid archive"* | *"input file is too short"*)
      echo "读不了备份文件：请检查备份文件名（第一个参数）、读取权限，以及它是不是 backup-server.sh 做的备份" ;;
    *"permission denied"* | *"must be owner"* | *"must be superuser"* | *"Permission denied"*)
      echo "权限不够：请用数据库超级用户运行（sudo -u postgres …），并确认该账户能读写所用的文件" ;;
    *"No space left"* | *"could not write"* | *"could not extend"*) echo "磁盘空间不足，或写入出错" ;;
    *) echo "服务器或工具报错" ;;
  esac
}

# ---- Backup folders: one run at a time, the pieces of a killed run, causes in Chinese ----

# The cause of a failed copy or write, in Chinese, from the tool's own words (printed after it).
cause_of() {
  case "$1" in
    *"Permission denied (publickey"* | *"Host key verification failed"*) echo "目标主机不接受这个账户的 SSH 登录（密钥或主机密钥不对）" ;;
    *"Permission denied"* | *"Operation not permitted"*) echo "没有写入的权限" ;;
    *"No space left"* | *"disk is full"* | *"Disk quota exceeded"* | *"File too large"*) echo "磁盘空间不足" ;;
    *"Read-only file system"*) echo "目标磁盘是只读的" ;;
    *"Could not resolve hostname"* | *"Name or service not known"*) echo "找不到目标主机（主机名不对或域名解析失败）" ;;
    *"Connection refused"* | *"timed out"* | *"No route to host"* | *"Network is unreachable"* | *"Connection closed"* | *"Connection reset"* | *"lost connection"*)
      echo "连不上目标主机或连接中断" ;;
    *"No such file or directory"* | *"Not a directory"*) echo "目标文件夹不存在" ;;
    *"Input/output error"*) echo "磁盘读写出错" ;;
    *) echo "原因不明" ;;
  esac
}

# Takes the lock of a folder of backups for the rest of the script (descriptor 7): every
# backup, restore and daily run holds it, so that no two write into one folder at once. A
# second run waits for the first up to QCFLEET_BACKUP_WAIT seconds (default 1800), then gives
# up. The scripts a run starts find the folder already held (QCFLEET_BACKUP_LOCKED) and go on.
# A backup kept in the data folder itself (DATA_FOLDER) is guarded by the data folder's lock,
# which is taken on the same folder.
hold_backup_lock() { # FOLDER [DATA_FOLDER]
  local folder="$1" wait="${QCFLEET_BACKUP_WAIT:-1800}" real words
  if ! words=$(mkdir -p -- "$folder" 2>&1); then
    echo "无法建立备份文件夹 $folder：$(cause_of "$words")（$words）" >&2
    exit 1
  fi
  real=$(cd -- "$folder" && pwd -P)
  [ "${QCFLEET_BACKUP_LOCKED:-}" != "$real" ] || return 0
  [ -z "${2:-}" ] || ! [ "$real" -ef "$2" ] || return 0
  exec 7<"$real"
  if ! flock -w "$wait" -x 7; then
    exec 7<&-
    echo "备份文件夹 $folder 正被另一个备份或恢复使用，等了 $wait 秒它还没有结束：这次没有做，什么也没有改动。" >&2
    echo "正在使用它的进程（账户、进程号、程序）：" >&2
    fuser -v "$real" 2>&1 | grep -v -e '^ *USER ' | sed 's/^ */  /' >&2 || true
    exit 1
  fi
  export QCFLEET_BACKUP_LOCKED="$real"
}

# What a killed backup left in the folder (its partial files, with SQLite's journal), removed
# by the next run that holds the folder's lock: no run is writing them then.
remove_killed_backups() {
  local f
  for f in "$1"/*.db.partial "$1"/*.db.partial-journal "$1"/*.db.partial-wal "$1"/*.db.partial-shm \
           "$1"/*.dump.partial "$1"/*.tar.gz.partial; do
    [ ! -f "$f" ] || { rm -f -- "$f"; echo "已删除上次中断的备份留下的不完整文件 $f" >&2; }
  done
}

# True when the disk of the folder has room for the bytes (and a little more); otherwise says
# what is missing.
has_room() {
  local folder="$1" bytes="$2" what="$3" avail
  avail=$(df -B1 --output=avail -- "$folder" 2>/dev/null | tail -n 1 | tr -d ' ')
  [[ "$avail" =~ ^[0-9]+$ ]] || return 0
  [ "$avail" -lt $((bytes + 1048576)) ] || return 0
  echo "磁盘空间不足：$what需要约 $(((bytes + 1048575) / 1048576)) MB，$folder 所在的磁盘只剩 $((avail / 1048576)) MB。请腾出空间后再做。" >&2
  return 1
}
# ---- end of the backup folders' block ----
