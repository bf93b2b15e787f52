#!/usr/bin/env bash
# The administrator's manual (docs/admin.md), step by step, on an installed program: the
# install with its desktop entry and databases, owner-only data, backup and restore of the
# embedded file (refused while a program is open; whole or absent on a full disk), the daily
# backup failing loudly, an upgrade from the previous release in the manual's order and the
# way back, twice; and, when the throw-away PostgreSQL server of
# scripts/with-test-server.sh is there, a server prepared (again, and for a second database)
# with a set-up role and a daily role, TLS asked for, a workstation, moving the embedded data
# to the server, backup, restore and switch of the server database, a forgotten password, and
# an upgrade of a previous release's server database. At the end of each part: settings files
# that would be misread, every writing step run by the wrong account (root, another clerk) and
# the data folder under any umask; server steps that fail saying why in Chinese, and a server
# upgrade refused while a workstation is connected.
set -euo pipefail
src="$1"
build="$2"
work=$(mktemp -d /tmp/qcfleet-admin.XXXXXX)
trap 'rm -rf "$work"' EXIT
home="$work/qcfleet"
release1="$src/tests/admin/release1"
export XDG_DATA_HOME="$work/xdg"
step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
# A save through SQLite as the program makes it (WAL, the pinyin collation registered). With
# "kill" the process ends without closing, as a killed program would: the save stays in -wal.
save_embedded() {
  python3 - "$@" <<'PY'
import os, sqlite3, sys
db, name, how = sys.argv[1], sys.argv[2], sys.argv[3]
c = sqlite3.connect(db)
c.create_collation("pinyin", lambda a, b: (a > b) - (a < b))
c.execute("pragma journal_mode=wal")
c.execute("pragma wal_autocheckpoint=0")
c.execute("insert into w_khmcb(khmc) values(?)", (name,))
c.commit()
if how == "kill":
    os._exit(0)
c.close()
PY
}
# Runs a command that must succeed and print the given text.
says() {
  local text="$1" out
  shift
  out=$("$@" 2>&1) || fail "$* failed: $out"
  grep -q -- "$text" <<<"$out" || fail "$* did not say $text: $out"
}
# Runs a command that must fail and say the given text.
refuses() {
  local text="$1" out
  shift
  if out=$("$@" 2>&1); then fail "$* did not refuse: $out"; fi
  grep -q -- "$text" <<<"$out" || fail "$* did not say $text: $out"
}
customers() { sqlite3 "$1" "select count(*) from w_khmcb not indexed"; }
owner_only() { for f in "$@"; do [ "$(stat -c %a "$f")" = 600 ] || fail "$f is $(stat -c %a "$f"), not owner-only"; done; }
schema_of() { sqlite3 "$1" .schema; }
# The program, open on the offscreen platform at its login window, as a clerk leaves it.
program_pid=""
open_program() {
  QT_QPA_PLATFORM=offscreen "$1/qcfleet" >"$work/program.out" 2>&1 &
  program_pid=$!
  for _ in $(seq 600); do # a loaded machine may take long to start it
    # Asked without taking the lock: a probe holding it would keep the program from starting.
    grep -q "^[0-9]*: FLOCK .* READ .*:$(stat -c %i "$1/dat/qcfleet.lock" 2>/dev/null || echo none) " /proc/locks && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.out")"
    sleep 0.1
  done
  fail "the program did not take its lock"
}
close_program() { kill "$program_pid"; wait "$program_pid" || true; program_pid=""; }
# ---- Faults injected into the backup and restore scripts ----
# Each case ends with a non-zero exit and the cause in Chinese, leaves nothing behind and
# loses nothing. What it mounts (small, read-only or noexec file systems) and the account it
# makes are undone on exit.
fault_mounts=()
fault_account=""
undo_faults() {
  local m
  for m in "${fault_mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  [ -z "$fault_account" ] || { userdel -r "$fault_account" >/dev/null 2>&1; rm -rf "/home/$fault_account.source"; } || true
}
mount_small() { # FOLDER OPTIONS
  mkdir -p "$1"
  mount -t tmpfs -o "$2" qcfleet-fault "$1" || fail "cannot mount a small file system on $1 (the walk runs as root)"
  fault_mounts+=("$1")
}
# The run fails, ends with the daily's (or the script's) failure and says the Chinese cause.
fails_saying() { # TEXT COMMAND...
  local text="$1" out
  shift
  if out=$("$@" 2>&1); then fail "$* did not fail: $out"; fi
  grep -q -- "$text" <<<"$out" || fail "$* did not say $text: $out"
}
newest_daily() { ls -t "$home"/backup/daily-mbtqdb-v*.db | head -n 1; }
dailies() { ls "$home/backup" | grep -c '^daily-mbtqdb-' || true; }
# Runs a command in a process group of its own and kills the whole group with SIGKILL (as a
# power cut, the OOM killer or a stopped timer unit would) the moment a file matching GLOB is
# in the state asked: "there", "started" (not empty), "grows" (not empty, smaller than SIZE
# bytes) or "whole" (SIZE bytes). Succeeds only when the run was killed before it ended, and
# then only once every process of the group is gone; what the run printed is in OUTPUT.
kill_when() { # OUTPUT GLOB STATE SIZE COMMAND...
  python3 - "$@" <<'PY'
import glob, os, signal, subprocess, sys, time
output, pattern, state, size, command = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:]
def reached(name):
    try:
        n = os.stat(name).st_size
    except FileNotFoundError:
        return False
    return {"there": True, "started": n > 0, "grows": 0 < n < size, "whole": n == size}[state]
def members(group):
    alive = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(stat[2]) == group and stat[0] != "Z":
            alive.append(pid)
    return alive
with open(output, "w") as out:
    run = subprocess.Popen(command, start_new_session=True, stdin=subprocess.DEVNULL, stdout=out, stderr=out)
deadline = time.monotonic() + 120
while run.poll() is None and time.monotonic() < deadline:
    hit = next((name for name in glob.glob(pattern) if reached(name)), None)
    if hit is None:
        time.sleep(0.0002)
        continue
    os.killpg(run.pid, signal.SIGKILL)
    status = run.wait()
    for _ in range(1000):
        if not members(run.pid):
            break
        time.sleep(0.01)
    else:
        sys.exit(f"processes of the killed run stay: {members(run.pid)}")
    if status != -signal.SIGKILL:
        sys.exit(f"the run ended (status {status}) as {hit} was {state}")
    print(f"killed while {hit} was {state} at {os.stat(hit).st_size if os.path.exists(hit) else 'no'} bytes")
    sys.exit(0)
if run.poll() is None:
    os.killpg(run.pid, signal.SIGKILL)
sys.exit(f"the run ended (status {run.wait()}) before a file {pattern} was {state}")
PY
}
# Kills a run midway with kill_when, on a state made afresh by PREPARE before each try; a run
# that ends before it is killed (a machine quicker than this one) is tried again, a few times.
killed_midway() { # PREPARE OUTPUT GLOB STATE SIZE COMMAND...
  local prepare="$1" try said
  shift
  for try in 1 2 3 4 5; do
    "$prepare"
    said=$(kill_when "$@" 2>&1) && { echo "   $said"; return 0; }
    echo "   try $try: $said"
  done
  fail "no run of $* was killed midway: $(cat "$1")"
}
nothing_partial() { # FOLDER...
  local left
  left=$(find "$@" -name '*.partial*' -o -name '*.restoring' 2>/dev/null)
  [ -z "$left" ] || fail "pieces left behind: $left"
}

faults_of_the_copy_off() {
  step "faults: a copy target that cannot be written, is full or cannot be reached fails the night; the local backup stays"
  local before
  mount_small "$work/nas-readonly" ro,size=64k
  mount_small "$work/nas-full" size=64k
  for case in "$work/nas-readonly/qcfleet|只读" "$work/nas-full|磁盘空间不足" "127.0.0.1:/backups/qcfleet|连不上目标主机"; do
    before=$(dailies)
    fails_saying "每日备份失败：没有复制到 ${case%|*}：.*${case#*|}" env QCFLEET_BACKUP_COPY_TO="${case%|*}" "$src/scripts/admin/backup-daily.sh" "$home" 30
    [ "$(dailies)" = $((before + 1)) ] || fail "a failed copy off the machine lost the local backup: $(ls "$home/backup")"
  done
  [ -z "$(ls -A "$work/nas-full")" ] || fail "a failed copy left $(ls -A "$work/nas-full")"
  step "faults: a copy that arrives is checked and named; a night that succeeds prints nothing"
  local out newest
  mkdir -p "$work/nas"
  printf 'half a copy' > "$work/nas/.daily-mbtqdb-v2-20260101-010101.db.partial"
  touch -d '2 days ago' "$work/nas/.daily-mbtqdb-v2-20260101-010101.db.partial"
  out=$(QCFLEET_BACKUP_COPY_TO="$work/nas" "$src/scripts/admin/backup-daily.sh" "$home" 30 2>&1) || fail "daily: $out"
  [ -z "$out" ] || fail "a good night printed: $out"
  newest=$(newest_daily)
  cmp -s "$newest" "$work/nas/$(basename "$newest")" || fail "the copy off the machine differs: $(ls -A "$work/nas")"
  nothing_partial "$work/nas"
}

faults_of_two_runs_at_once() {
  step "faults: two backups and two daily runs at once are all kept, each name with one number at most"
  local before first second newest
  newest=$(newest_daily)
  before=$(ls "$home/backup" | wc -l)
  "$src/scripts/admin/backup-embedded.sh" "$home" >"$work/first.out" 2>&1 & first=$!
  "$src/scripts/admin/backup-embedded.sh" "$home" >"$work/second.out" 2>&1 & second=$!
  wait "$first" || fail "the first of two backups: $(cat "$work/first.out")"
  wait "$second" || fail "the second of two backups: $(cat "$work/second.out")"
  "$src/scripts/admin/backup-daily.sh" "$home" 30 >"$work/first.out" 2>&1 & first=$!
  "$src/scripts/admin/backup-daily.sh" "$home" 30 >"$work/second.out" 2>&1 & second=$!
  wait "$first" || fail "the first of two daily runs: $(cat "$work/first.out")"
  wait "$second" || fail "the second of two daily runs: $(cat "$work/second.out")"
  # two backups, two daily databases, and two settings files (the settings file is there now)
  [ "$(ls "$home/backup" | wc -l)" = $((before + 6)) ] || fail "two runs at once kept: $(ls "$home/backup")"
  ! ls "$home/backup" | grep -E -e '-[0-9]{6}-[0-9]+-[0-9]+\.' || fail "a name with two numbers: $(ls "$home/backup")"
  nothing_partial "$home/backup"
  step "faults: a run that waits too long for another gives up, saying so"
  # shellcheck disable=SC2016 # the folder is the argument of the inner shell
  bash -c 'exec 7<"$1" && flock -x 7 && echo held && exec sleep 30' _ "$home/backup" > "$work/holder.out" & holder_pid=$!
  for _ in $(seq 100); do grep -q held "$work/holder.out" && break; sleep 0.1; done
  fails_saying 正被另一个备份或恢复使用 env QCFLEET_BACKUP_WAIT=1 "$src/scripts/admin/backup-embedded.sh" "$home"
  fails_saying 正被另一个备份或恢复使用 env QCFLEET_BACKUP_WAIT=1 "$src/scripts/admin/restore-embedded.sh" "$newest" "$home"
  kill "$holder_pid"; wait "$holder_pid" 2>/dev/null || true; holder_pid=""
}

faults_of_killed_runs() {
  step "faults: what a killed backup or restore left is removed by the next run; the database stays"
  local kept newest
  newest=$(newest_daily)
  printf 'half a backup' > "$home/backup/mbtqdb-20260101-010101.4242.db.partial"
  printf 'its journal' > "$home/backup/mbtqdb-20260101-010101.4242.db.partial-journal"
  printf 'half a settings file' > "$home/backup/settings-report-20260101-010101.tar.gz.partial"
  says "已删除上次中断的备份" "$src/scripts/admin/backup-daily.sh" "$home" 30
  nothing_partial "$home/backup"
  cp "$db" "$work/live-before.db"
  printf 'half a restore' > "$db.restoring"
  ln "$db" "$db.before-restore-20260101-010101" # the kept name, made before the kill
  kept=$(compgen -G "$db.before-restore-*" | wc -l)
  says 完好 "$src/scripts/admin/restore-embedded.sh" "$newest" "$home"
  nothing_partial "$home/dat"
  [ "$(compgen -G "$db.before-restore-*" | wc -l)" = "$kept" ] || fail "a killed restore's kept name stayed: $(ls "$home/dat")"
  cmp -s "$(ls -t "$db".before-restore-* | head -n 1)" "$work/live-before.db" || fail "the replaced database was not kept whole"
  # The kept file, put back from the data folder itself: the folder's own lock guards it.
  says 完好 env QCFLEET_BACKUP_WAIT=5 "$src/scripts/admin/restore-embedded.sh" "$(ls -t "$db".before-restore-* | head -n 1)" "$home"
}

# A program folder whose database takes a moment to copy (about 25 MB), a backup of it with
# one customer fewer to restore, and print templates that take a moment to pack; each kill
# starts from the same folder.
killed_folder="$work/killed"
killed_db="$killed_folder/dat/mbtqdb.db"
fresh_killed_folder() {
  rm -rf "$killed_folder/backup" "$work/pausing-mv/paused"
  rm -f "$killed_db"*
  cp "$work/killed-live.db" "$killed_db"
}
make_killed_folder() {
  mkdir -p "$killed_folder/dat" "$killed_folder/report"
  cp "$home/qcfleet-setup" "$killed_folder/"
  sqlite3 "$db" ".backup '$work/killed-backup.db'"
  sqlite3 "$work/killed-backup.db" "with recursive n(i) as (select 1 union all select i + 1 from n where i < 120000)
    insert into w_khmcb(khdz) select hex(randomblob(100)) from n"
  cp "$work/killed-backup.db" "$work/killed-live.db"
  sqlite3 "$work/killed-live.db" "insert into w_khmcb(khmc) values('中断前的客户')"
  head -c 20M /dev/urandom > "$killed_folder/report/large-template.bin"
  # mv, paused before it puts a file under the database's name: the moment between keeping
  # the replaced database and renaming the restored one.
  mkdir -p "$work/pausing-mv"
  printf '#!/usr/bin/env bash\n[[ "${@: -1}" != */mbtqdb.db ]] || { : > "$(dirname "$0")/paused"; sleep 600; }\nexec %s "$@"\n' \
    "$(command -v mv)" > "$work/pausing-mv/mv"
  chmod +x "$work/pausing-mv/mv"
}
live_database_intact() { # WHAT
  cmp -s "$killed_db" "$work/killed-live.db" || fail "$1 changed the database"
  [ "$(customers "$killed_db")" = "$(customers "$work/killed-live.db")" ] || fail "$1 changed the customers"
}

faults_of_runs_killed_midway() {
  make_killed_folder
  local restore=("$src/scripts/admin/restore-embedded.sh" "$work/killed-backup.db" "$killed_folder")
  local size point label glob state script kept made
  size=$(stat -c %s "$work/killed-backup.db")
  local restore_points=(
    "while it copies the backup|$killed_db.restoring|grows"
    "while it checks the copied backup|$killed_db.restoring|whole"
    "between keeping the replaced database and the rename|$work/pausing-mv/paused|there"
  )
  for point in "${restore_points[@]}"; do
    IFS='|' read -r label glob state <<<"$point"
    step "faults: a restore killed $label leaves the database as it was; the next restore clears its pieces"
    killed_midway fresh_killed_folder "$work/killed.out" "$glob" "$state" "$size" env PATH="$work/pausing-mv:$PATH" "${restore[@]}"
    live_database_intact "a killed restore"
    for kept in $(compgen -G "$killed_db.before-restore-*"); do
      cmp -s "$kept" "$work/killed-live.db" || fail "a killed restore kept a part of the database: $kept"
    done
    says 完好 "${restore[@]}"
    nothing_partial "$killed_folder/dat"
    [ "$(customers "$killed_db")" = "$(customers "$work/killed-backup.db")" ] || fail "the restore after a killed one"
    kept=$(compgen -G "$killed_db.before-restore-*") || fail "the restore after a killed one kept no database"
    [ "$(wc -l <<<"$kept")" = 1 ] && cmp -s "$kept" "$work/killed-live.db" || fail "the restore after a killed one kept: $kept"
  done

  local backup_points=(
    "backup-embedded.sh|while it copies the database|mbtqdb-*.db.partial"
    "backup-daily.sh|while it copies the database|mbtqdb-*.db.partial"
    "backup-daily.sh|while it packs the settings and templates|settings-report-*.tar.gz.partial"
  )
  mkdir -p "$work/killed-tmp"
  for point in "${backup_points[@]}"; do
    IFS='|' read -r script label glob <<<"$point"
    step "faults: $script killed $label leaves the database and the finished backups whole, nothing in the temporary folder; the next run clears its pieces"
    killed_midway fresh_killed_folder "$work/killed.out" "$killed_folder/backup/$glob" started 0 \
      env TMPDIR="$work/killed-tmp" "$src/scripts/admin/$script" "$killed_folder"
    live_database_intact "a killed backup"
    [ -z "$(ls -A "$work/killed-tmp")" ] || fail "a killed backup left in the temporary folder: $(ls -A "$work/killed-tmp")"
    compgen -G "$killed_folder/backup/*.partial" >/dev/null || fail "the killed backup left no partial file: $(ls -A "$killed_folder/backup")"
    for made in "$killed_folder"/backup/*.db; do [ ! -e "$made" ] || says 完好 "$killed_folder/qcfleet-setup" --check "$made"; done
    for made in "$killed_folder"/backup/*.tar.gz; do [ ! -e "$made" ] || tar -tzf "$made" >/dev/null || fail "a killed daily left $made"; done
    says 已删除上次中断的备份 "$src/scripts/admin/$script" "$killed_folder"
    nothing_partial "$killed_folder/backup"
    made=$(ls -t "$killed_folder"/backup/*.db | head -n 1)
    [ "$(customers "$made")" = "$(customers "$killed_db")" ] || fail "the backup after a killed one: $made"
  done
  rm -rf "$killed_folder"
}

faults_of_a_full_disk_restore() {
  step "faults: a restore on a full disk says so and leaves the folder as it was"
  local folder="$work/full-restore"
  mkdir -p "$folder"
  cp "$home/qcfleet-setup" "$folder/"
  mount_small "$folder/dat" size=1m
  cp "$work/backup.db" "$folder/dat/mbtqdb.db"
  cp "$folder/dat/mbtqdb.db" "$work/full-before.db"
  fails_saying 磁盘空间不足 "$src/scripts/admin/restore-embedded.sh" "$(newest_daily)" "$folder"
  cmp -s "$folder/dat/mbtqdb.db" "$work/full-before.db" || fail "a refused restore changed the database"
  [ "$(ls -A "$folder/dat")" = "$(printf 'mbtqdb.db\nqcfleet.lock')" ] || fail "a refused restore left $(ls -A "$folder/dat")"
}

faults_of_a_linked_backup_folder() {
  step "faults: a backup folder that is a link to another disk is pruned there"
  local folder="$work/linked"
  mkdir -p "$folder" "$work/other-disk"
  cp "$home/qcfleet-setup" "$folder/"
  cp -r "$home/dat" "$folder/"
  ln -s "$work/other-disk" "$folder/backup"
  for _ in 1 2 3; do "$src/scripts/admin/backup-daily.sh" "$folder" 1 >/dev/null; done
  [ "$(compgen -G "$work/other-disk/daily-mbtqdb-v2-*.db" | wc -l)" = 1 ] || fail "the linked backup folder was not pruned: $(ls "$work/other-disk")"
}

faults_of_the_install() {
  step "faults: with a temporary folder that runs no program, the install still keeps previous-v1/ and never replaces it"
  local folder="$work/noexec-folder"
  mount_small "$work/noexec-tmp" noexec,size=64m
  previous_release_folder "$folder"
  TMPDIR="$work/noexec-tmp" says previous-v1 "$src/scripts/install.sh" "$build" "$folder"
  cp "$work/earlier-qcfleet" "$folder/qcfleet.other" && mv "$folder/qcfleet.other" "$folder/qcfleet"
  TMPDIR="$work/noexec-tmp" says "同是版本 2，不另外保留（较早版本的程序仍在 previous-v1/）" "$src/scripts/install.sh" "$build" "$folder"
  cmp -s "$folder/previous-v1/qcfleet-setup" "$work/release1-qcfleet-setup" || fail "previous-v1/ was replaced: $(ls "$folder")"
  [ "$(ls -d "$folder"/previous-* | wc -l)" = 1 ] || fail "kept programs: $(ls "$folder")"
}

faults_of_a_full_disk_upgrade() {
  step "faults: an upgrade on a full disk that did only the local database says so and what to free"
  local folder="$work/full-upgrade"
  mount_small "$folder/dat" size=600k
  previous_release_folder "$folder"
  cp "$build/bin/qcfleet-setup" "$folder/qcfleet-setup"
  sqlite3 "$folder/dat/mbtqdb.db" .dump > "$work/before-full-upgrade.sql"
  fails_saying "磁盘空间不足" "$folder/qcfleet-setup" --upgrade
  fails_saying "公司的数据库 $folder/dat/mbtqdb.db 却没有升级.*腾出至少 [0-9]* MB" "$folder/qcfleet-setup" --upgrade
  # Only the file's header may change (its journal mode): every table and row stays.
  sqlite3 "$folder/dat/mbtqdb.db" .dump | cmp -s - "$work/before-full-upgrade.sql" || fail "a failed upgrade changed the company's data"
  nothing_partial "$folder/dat"
  [ -z "$(compgen -G "$folder/dat/mbtqdb.db.*")" ] || fail "a failed upgrade left $(ls "$folder/dat")"
}

faults_of_the_server_backup() {
  step "faults: two server backups at once are both kept; a killed one's partial file goes"
  local first second
  mkdir -p "$work/dumps"
  printf 'half a dump' > "$work/dumps/$db-v2-20260101-010101.4242.dump.partial"
  (cd "$work/dumps" && "$src/scripts/admin/backup-server.sh" "$db" >/dev/null 2>&1) & first=$!
  (cd "$work/dumps" && "$src/scripts/admin/backup-server.sh" "$db" >/dev/null 2>&1) & second=$!
  wait "$first" || fail "the first of two server backups"
  wait "$second" || fail "the second of two server backups"
  [ "$(ls "$work/dumps")" = "$(ls "$work/dumps" | grep -E '\.dump$')" ] && [ "$(ls "$work/dumps" | wc -l)" = 2 ] ||
    fail "two server backups at once: $(ls "$work/dumps")"

  step "faults: a server backup's copy off the machine is checked, and a good night says nothing"
  local out copied
  out=$(cd "$work/dumps" && QCFLEET_BACKUP_COPY_TO="$work/dumps-away" "$src/scripts/admin/backup-server.sh" "$db" 2>&1 >/dev/null) ||
    fail "a server backup copied to a folder: $out"
  [ -z "$out" ] || fail "a good night of the server backup printed: $out"
  copied=$(ls "$work/dumps-away")
  cmp -s "$work/dumps-away/$copied" "$work/dumps/$copied" || fail "the server backup's copy differs: $copied"
  out=$(cd "$work/dumps" && QCFLEET_BACKUP_COPY_TO=127.0.0.1:/nowhere "$src/scripts/admin/backup-server.sh" "$db" 2>&1) &&
    fail "a server backup copied to a host that is down: $out"
  grep -q "服务器备份失败：.*没有复制到 127.0.0.1:/nowhere" <<<"$out" || fail "a server backup's failed copy: $out"
  [ "$(ls "$work/dumps" | grep -c '\.dump$')" = 4 ] || fail "a failed copy took the server backup with it: $(ls "$work/dumps")"
}

faults_of_a_killed_server_backup() {
  step "faults: a server backup killed while its dump is written leaves no dump under its name; the next run clears the piece"
  local big="${db}_big" dumps="$work/killed-dumps" rows
  createdb --template=template0 "$big"
  psql -X -q -d "$big" -c "create table filler as select i, repeat(md5(i::text), 4) as t from generate_series(1, 150000) i"
  rows=$(scalar "$big" "select count(*) from filler")
  mkdir -p "$dumps"
  no_dumps() { rm -f "$dumps"/*; }
  killed_midway no_dumps "$work/killed.out" "$dumps/*.dump.partial" started 0 "$src/scripts/admin/backup-server.sh" "$big" "$dumps/big.dump"
  [ "$(compgen -G "$dumps/*" | wc -l)" = 1 ] && compgen -G "$dumps/*.dump.partial" >/dev/null || fail "a killed server backup left: $(ls "$dumps")"
  says 已删除上次中断的备份 "$src/scripts/admin/backup-server.sh" "$big" "$dumps/big.dump"
  nothing_partial "$dumps"
  [ "$(scalar "$big" "select count(*) from filler")" = "$rows" ] || fail "the server database after a killed backup"
  pg_restore --list "$dumps/big.dump" | grep -q 'TABLE DATA public filler' || fail "the server backup after a killed one: $(pg_restore --list "$dumps/big.dump" 2>&1 | head)"
  dropdb "$big"
}

# The cases above on the walk's folder; the backups they made go afterwards, so that the walk
# goes on with the backup folder it had.
faults_of_the_backup_scripts() {
  ls "$home/backup" > "$work/backups-before"
  faults_of_the_copy_off
  faults_of_two_runs_at_once
  faults_of_killed_runs
  faults_of_runs_killed_midway
  faults_of_a_full_disk_restore
  faults_of_a_linked_backup_folder
  ls "$home/backup" | grep -vxF -f "$work/backups-before" | while IFS= read -r made; do rm -f -- "$home/backup/$made"; done
}

faults_of_the_setup_refusals() { # OPTIONS..., with the program open
  step "faults: the set-up program's refusal of $* names the program holding the folder, once"
  local out
  if out=$("$home/qcfleet-setup" "$@" 2>&1); then fail "$* was not refused"; fi
  grep -q "进程 $program_pid，" <<<"$out" || fail "$* did not name the program: $out"
  [ "$(grep -c 正在使用的进程 <<<"$out")" = 1 ] || fail "$* said its refusal more than once: $out"
}

# Section 1 of the manual, as written, as the account that will own the folder: the source
# belongs to the administrator (here root), the clone to that account.
section_one_as_another_account() {
  step "section 1: the clone and the pull as another account, as the manual writes them"
  local repo
  command -v sudo >/dev/null || fail "sudo is missing: section 1 cannot be run as written"
  fault_account="qcfwalk$$"
  useradd -m -s /bin/bash "$fault_account" || fail "cannot make an account to run section 1 as"
  repo="/home/$fault_account.source"
  mkdir -p "$repo" && chmod 755 "$repo"
  git -C "$repo" init -q && echo "the source" > "$repo/README" && git -C "$repo" add README &&
    git -C "$repo" -c user.name=admin -c user.email=admin@localhost commit -q -m source
  sed -n '/^## 1\./,/^## 2\./p' "$src/docs/admin.md" | grep -o 'sudo -u qcfleet -i git [^`]*' | grep -v 'run\.sh' |
    sed -e "s|/path/to/source|$repo|g" -e "s|qcfleet|$fault_account|g" > "$work/section1.sh"
  [ "$(wc -l < "$work/section1.sh")" -ge 2 ] || fail "section 1 has no clone: $(cat "$work/section1.sh")"
  while IFS= read -r line; do
    out=$(cd / && bash -c "$line" 2>&1) || fail "section 1: $line: $out"
  done < "$work/section1.sh"
  [ "$(stat -c %U "/home/$fault_account/source/README")" = "$fault_account" ] || fail "the clone does not belong to $fault_account"
}
# ---- end of the injected faults ----
trap '[ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null; [ -z "${holder_pid:-}" ] || kill "$holder_pid" 2>/dev/null; [ -z "${mounted:-}" ] || umount "$mounted"; undo_faults; rm -rf "$work"' EXIT

step "install outside build/, with a desktop entry and its icon, and owner-only databases"
"$src/scripts/install.sh" "$build" "$home" >/dev/null
grep -qxF "Exec=\"$home/qcfleet\"" "$XDG_DATA_HOME/applications/qcfleet.desktop" || fail "no desktop entry for $home/qcfleet"
icon=$(sed -n 's/^Icon=//p' "$XDG_DATA_HOME/applications/qcfleet.desktop")
cmp -s "$icon" "$src/app/resources/icon.png" || fail "the desktop entry's icon: $icon"
for f in qcfleet qcfleet-setup help.rtf 导入模板 dat/mbtqdb.db dat/tqvdemo.db; do
  [ -e "$home/$f" ] || fail "missing $home/$f"
done
owner_only "$home/dat/mbtqdb.db" "$home/dat/tqvdemo.db"
QT_QPA_PLATFORM=offscreen QCFLEET_EXIT_AFTER_SHOW=0 "$home/qcfleet" >/dev/null
says 已保留 "$home/qcfleet-setup" --if-missing
section_one_as_another_account

step "a reinstall keeps the data, the settings and the edited templates; another build of the same version is no way back"
cp "$home/dat/mbtqdb.db" "$work/before-reinstall.db"
printf '[Judge]\r\nss_czy=0007\r\n' > "$home/qcfleet.ini"
edited=$(compgen -G "$home/report/*" | head -n 1 || true)
[ -z "$edited" ] || echo "edited by a clerk" > "$edited"
# Made beside it and moved in: the program that just ended may still hold its file for a moment.
cp "$home/qcfleet" "$work/earlier-qcfleet"
printf 'an earlier build' >> "$work/earlier-qcfleet"
cp -p "$work/earlier-qcfleet" "$home/qcfleet.earlier" && mv "$home/qcfleet.earlier" "$home/qcfleet"
says "同是版本 2" "$src/scripts/install.sh" "$build" "$home"
cmp -s "$home/dat/mbtqdb.db" "$work/before-reinstall.db" || fail "reinstall changed the database"
[ "$(cat "$home/qcfleet.ini")" = "$(printf '[Judge]\r\nss_czy=0007\r')" ] || fail "reinstall changed the settings"
[ -z "$edited" ] || [ "$(cat "$edited")" = "edited by a clerk" ] || fail "reinstall replaced an edited template"
! compgen -G "$home/previous*" >/dev/null || fail "a program of the same version was kept: $(ls "$home")"
cmp -s "$home/qcfleet" "$build/bin/qcfleet" || fail "the new program was not installed"
rm "$home/qcfleet.ini"

step "backup of the embedded database holds the saves still in the -wal file, named with its version"
db="$home/dat/mbtqdb.db"
save_embedded "$db" 备份前的客户 kill
[ -s "$db-wal" ] || fail "no -wal file after the killed save"
cp "$db" "$work/plain-copy.db"
echo "a plain copy holds $(customers "$work/plain-copy.db") customers"
"$src/scripts/admin/backup-embedded.sh" "$home" "$work/backup.db" >/dev/null
[ "$(customers "$work/backup.db")" = 1 ] || fail "backup lost the last save"
named=$("$src/scripts/admin/backup-embedded.sh" "$home" 2>/dev/null)
[[ "$named" == "$home/backup/mbtqdb-v2-"*.db ]] || fail "backup name without the version: $named"
owner_only "$work/backup.db" "$named"
# A second backup, most often within the same second: a name of its own, the first one kept.
second=$("$src/scripts/admin/backup-embedded.sh" "$home" 2>/dev/null)
[ "$second" != "$named" ] && [ -e "$named" ] && [ -e "$second" ] || fail "a second backup replaced the first: $named $second"
rm -f -- "$second"

step "a backup on a full disk is absent, never half there, and says so"
# A real full disk where the test may mount one (a 64 kB file system over the folder the backup
# writes into); elsewhere the account may write no more than 16 kB, which the tools report as
# a failed write.
mounted=""
fill_disk() { # FOLDER
  if mount -t tmpfs -o size=64k,mode=700 qcfleet-full "$1" 2>/dev/null; then
    mounted="$1" full_says=磁盘空间不足 limit=""
  else
    full_says=写入磁盘出错 limit=16
  fi
}
on_full_disk() { if [ -n "$limit" ]; then (trap '' XFSZ; ulimit -f "$limit"; "$@"); else "$@"; fi; }
# A process still inside the small file system (a scan of open files) would keep it mounted over
# the folder and hide what the folder held: it is then detached at once.
empty_disk() { [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted"; mounted=""; }
for target in "" "$work/full/full.db"; do
  folder=$(dirname "${target:-$home/backup/x}")
  mkdir -p "$folder"
  fill_disk "$folder"
  out=$(on_full_disk "$src/scripts/admin/backup-embedded.sh" "$home" $target 2>&1) && fail "a backup on a full disk: $out"
  grep -q "$full_says" <<<"$out" || fail "a backup on a full disk did not say $full_says: $out"
  left=$(ls -A "$folder")
  empty_disk
  [ -z "$left" ] || [ "$left" = "$(basename "$named")" ] || fail "a failed backup left files: $left"
done

step "a restore while the program is open is refused, naming the lock; closed, the restore works"
save_embedded "$db" 备份后的客户 close
open_program "$home"
refuses qcfleet.lock "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home"
rm "$home/dat/qcfleet.lock" # an empty file that looks stale: the folder stays locked
refuses 程序正在使用数据文件夹 "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home"
[ "$(customers "$db")" = 2 ] || fail "refused restore changed the database"
faults_of_the_setup_refusals --overwrite
close_program
says 完好 "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home"
[ "$(customers "$db")" = 1 ] || fail "restore did not bring the backup back"
owner_only "$db"
save_embedded "$db" 恢复后的客户 close
[ "$(customers "$db")" = 2 ] || fail "save after restore"
compgen -G "$home/dat/mbtqdb.db.before-restore-*" >/dev/null || fail "replaced database not kept"
printf 'not a database' > "$work/junk.db"
if "$src/scripts/admin/restore-embedded.sh" "$work/junk.db" "$home" 2>/dev/null; then fail "junk restored"; fi
[ "$(customers "$db")" = 2 ] || fail "refused restore changed the database"

step "the daily backup keeps its number of its own copies with the edited templates, copies them off the machine; a test restore"
for _ in 1 2 3; do
  QCFLEET_BACKUP_COPY_TO="$work/offsite" "$src/scripts/admin/backup-daily.sh" "$home" 2 >/dev/null
  sleep 1
done
[ "$(compgen -G "$home/backup/daily-mbtqdb-v2-*.db" | wc -l)" = 2 ] || fail "daily backups kept: $(ls "$home/backup")"
[ -e "$named" ] || fail "the daily pruned or replaced a backup made by hand ($named): $(ls -A "$home/backup")"
[ "$(compgen -G "$home/backup/settings-report-*.tar.gz" | wc -l)" = 2 ] || fail "settings backups kept: $(ls "$home/backup")"
[ "$(compgen -G "$work/offsite/daily-mbtqdb-v2-*.db" | wc -l)" = 3 ] || fail "copies off the machine: $(ls "$work/offsite")"
newest=$(ls -t "$home/backup"/settings-report-*.tar.gz | head -n 1)
[ -z "$edited" ] || [ "$(tar -xzOf "$newest" "report/$(basename "$edited")")" = "edited by a clerk" ] || fail "edited template not in the backup"
owner_only "$home"/backup/*
mkdir -p "$work/restore-test"
cp "$home/qcfleet-setup" "$work/restore-test/"
says 完好 "$src/scripts/admin/restore-embedded.sh" "$(ls -t "$home"/backup/daily-mbtqdb-v*.db | head -n 1)" "$work/restore-test"
[ "$(customers "$work/restore-test/dat/mbtqdb.db")" = 2 ] || fail "test restore"
faults_of_the_backup_scripts

step "a daily backup that cannot find the data fails loudly: a damaged settings file"
printf '[Judge]\r\nserver_type=postgres\r\n\0\r\n' > "$home/qcfleet.ini"
before=$(ls "$home/backup" | grep -c '^daily-')
refuses 零字节 "$src/scripts/admin/backup-daily.sh" "$home" 2
refuses 每日备份失败 "$src/scripts/admin/backup-daily.sh" "$home" 2
refuses 零字节 "$src/scripts/admin/backup-embedded.sh" "$home"
if "$src/scripts/admin/backup-embedded.sh" "$home" 2>&1 | grep -q backup-server.sh; then fail "a damaged settings file was sent to the server scripts"; fi
[ "$(ls "$home/backup" | grep -c '^daily-')" = "$before" ] || fail "a daily backup without its settings"
rm "$home/qcfleet.ini"

# A folder as the previous release left it: its databases (readable by everyone, as it made
# them), its program, and a stand-in for its set-up program that makes that release's
# databases and, like it, knows none of the options added since.
previous_release_folder() {
  local folder="$1"
  mkdir -p "$folder/dat"
  python3 "$release1/make.py" server "$folder/dat/mbtqdb.db"
  python3 "$release1/make.py" local "$folder/dat/tqvdemo.db"
  chmod 644 "$folder/dat/mbtqdb.db" "$folder/dat/tqvdemo.db"
  cp "$work/release1-qcfleet-setup" "$folder/qcfleet-setup"
  cp "$build/bin/qcfleet" "$folder/qcfleet.new" && printf 'release 1' >> "$folder/qcfleet.new" && mv "$folder/qcfleet.new" "$folder/qcfleet"
}
cat > "$work/release1-qcfleet-setup" <<SETUP
#!/usr/bin/env bash
set -euo pipefail
here="\$(cd "\$(dirname "\$0")" && pwd)"
for a in "\$@"; do
  case "\$a" in
    --if-missing|--local-only|--server-only|--overwrite) ;;
    *) echo "Unknown option '\${a#--}'." >&2; exit 1 ;;
  esac
done
mkdir -p "\$here/dat"
if [[ " \$* " == *" --overwrite "* ]]; then rm -f "\$here/dat/tqvdemo.db"; fi
[ -e "\$here/dat/tqvdemo.db" ] || python3 "$release1/make.py" local "\$here/dat/tqvdemo.db"
[[ " \$* " == *" --local-only "* ]] || [ -e "\$here/dat/mbtqdb.db" ] || python3 "$release1/make.py" server "\$here/dat/mbtqdb.db"
SETUP
chmod +x "$work/release1-qcfleet-setup"
# A program of the previous release holds its file open and no lock, until killed.
holder_pid=""
hold_file_open() {
  # A word left by an earlier holder must not pass for this one's.
  rm -f "$work/holder.out"
  python3 -c 'import sys, time; f = open(sys.argv[1], "rb"); print("open", flush=True); time.sleep(600)' "$1" > "$work/holder.out" &
  holder_pid=$!
  for _ in $(seq 100); do grep -q open "$work/holder.out" && return 0; sleep 0.1; done
  fail "the holder did not open $1"
}

step "the previous release's folder: the nightly backup fails loudly with its set-up program"
old="$work/release1-folder"
previous_release_folder "$old"
refuses embedded-file "$src/scripts/admin/backup-daily.sh" "$old"
refuses 每日备份失败 "$src/scripts/admin/backup-daily.sh" "$old"
if "$src/scripts/admin/backup-embedded.sh" "$old" 2>&1 | grep -q backup-server.sh; then fail "the old set-up program was taken for a server"; fi
if sqlite3 "$old/dat/mbtqdb.db" "pragma integrity_check" >/dev/null 2>&1; then fail "the previous release's file passes the stock check"; fi

# Section 7, as written, twice: the second time after the way back, with an install between.
upgrade_as_the_manual_says() {
  step "upgrade, step 2: install the new program; the previous one is kept as previous-v1/"
  says previous-v1 "$src/scripts/install.sh" "$build" "$old"
  cmp -s "$old/previous-v1/qcfleet-setup" "$work/release1-qcfleet-setup" || fail "previous-v1/ does not hold the previous set-up program"
  owner_only "$old/dat/mbtqdb.db" "$old/dat/tqvdemo.db"
  refuses -- --upgrade "$old/qcfleet-setup" --if-missing

  step "upgrade, step 3: back up (section 4); the name carries version 1"
  before=$("$src/scripts/admin/backup-embedded.sh" "$old" 2>/dev/null)
  [[ "$before" == "$old/backup/mbtqdb-v1-"*.db ]] || fail "backup of the previous release: $before"

  step "upgrade, step 4: refused while a program has the file open, then upgraded; said whether it upgraded"
  hold_file_open "$old/dat/mbtqdb.db"
  refuses "进程 $holder_pid，" "$old/qcfleet-setup" --upgrade
  kill "$holder_pid"; wait "$holder_pid" 2>/dev/null || true; holder_pid=""
  open_program "$old"
  refuses "进程 $program_pid，" "$old/qcfleet-setup" --upgrade
  close_program
  says "已从版本 1 升级到版本 2" "$old/qcfleet-setup" --upgrade
  says "已是版本 2，无需升级" "$old/qcfleet-setup" --upgrade
  compgen -G "$old/dat/mbtqdb.db.before-upgrade-v1-*" >/dev/null || fail "the file before the upgrade was not kept"
  fresh="$work/fresh"
  [ -d "$fresh" ] || "$src/scripts/install.sh" "$build" "$fresh" >/dev/null
  for f in mbtqdb.db tqvdemo.db; do
    [ "$(schema_of "$old/dat/$f")" = "$(schema_of "$fresh/dat/$f")" ] || fail "upgraded $f differs from a fresh one"
    [ "$(sqlite3 "$old/dat/$f" "pragma integrity_check")" = ok ] || fail "stock integrity check of the upgraded $f"
  done
  owner_only "$old/dat/mbtqdb.db" "$old/dat/tqvdemo.db"
  [ "$(customers "$old/dat/mbtqdb.db")" = 3 ] || fail "rows lost in the upgrade"
  save_embedded "$old/dat/mbtqdb.db" 升级后的客户 close
  [ "$(sqlite3 "$old/dat/mbtqdb.db" "select max(iid) from w_khmcb")" = 5 ] || fail "a deleted iid came back after the upgrade"

  step "the daily backup keeps the files the way back needs"
  for _ in 1 2; do "$src/scripts/admin/backup-daily.sh" "$old" 1 >/dev/null; sleep 1; done
  [ -e "$before" ] || fail "the daily pruned the backup before the upgrade"
  compgen -G "$old/dat/mbtqdb.db.before-upgrade-v1-*" >/dev/null || fail "the file before the upgrade is gone"

  step "the way back, as section 7 says"
  says "版本 1" "$src/scripts/admin/restore-embedded.sh" "$before" "$old"
  cp -a "$old/previous-v1/." "$old/"
  "$old/qcfleet-setup" --local-only --overwrite
  cmp -s "$old/qcfleet-setup" "$work/release1-qcfleet-setup" || fail "the previous program is not back"
  [ "$(customers "$old/dat/mbtqdb.db")" = 3 ] || fail "the way back did not bring the previous release's file"
  [ "$(sqlite3 "$old/dat/tqvdemo.db" "select max(version) from schema_version")" = 1 ] || fail "the local database of the previous release"
}
upgrade_as_the_manual_says
upgrade_as_the_manual_says
step "another build of the new version never replaces previous-v1/"
"$src/scripts/install.sh" "$build" "$old" >/dev/null
cp "$work/earlier-qcfleet" "$old/qcfleet.other" && mv "$old/qcfleet.other" "$old/qcfleet"
says "同是版本 2" "$src/scripts/install.sh" "$build" "$old"
cmp -s "$old/previous-v1/qcfleet-setup" "$work/release1-qcfleet-setup" || fail "previous-v1/ was replaced"
refuses -- --upgrade "$old/qcfleet-setup" --if-missing --server-only
faults_of_the_install
faults_of_a_full_disk_upgrade

# ---------------------------------------------------------------------------------------------
# Settings files that would be misread, and the account each step runs as.
# ---------------------------------------------------------------------------------------------
misread_settings_steps() {
  step "settings that would be misread are refused by the set-up program with their line, and make no database"
  local shapes="$work/shapes" line text args
  mkdir -p "$shapes"
  cp "$build/bin/qcfleet-setup" "$shapes/"
  while IFS='|' read -r line text; do
    printf "$text" >"$shapes/qcfleet.ini"
    for args in --if-missing --upgrade --local-only; do
      refuses "第 $line 行" "$shapes/qcfleet-setup" "$args"
    done
    [ ! -e "$shapes/dat/mbtqdb.db" ] && [ ! -e "$shapes/dat/tqvdemo.db" ] || fail "settings misread at line $line made a database"
  done <<'SHAPES'
2|[Judge]\r\nserver_type=postgresql\r\n
2|[Judge]\r\nserver_type="postgres"\r\n
3|[Judge]\r\nserver_name=db-host\r\nserver_type=pg\r\n
1|server_type=postgres\r\n[Judge]\r\nserver_name=db-host\r\n
3|[Judge]\r\n[server]\r\nserver_type=postgres\r\n
4|[Judge]\r\nserver_name=db-host\r\n[Judge]\r\nserver_type=postgres\r\n
SHAPES
  step "lines ended by CR alone, and UTF-8 without a mark, are read as written"
  printf '[Judge]\rserver_type=postgres\rserver_name=db-host\r' >"$shapes/qcfleet.ini"
  local rc=0
  "$shapes/qcfleet-setup" --embedded-file >/dev/null 2>&1 || rc=$?
  [ "$rc" = 2 ] || fail "CR line ends: the server was not read (status $rc)"
  printf '[Judge]\nserver_type=postgres\ns_gsmc=晴川货运公司\n' >"$shapes/qcfleet.ini"
  rc=0
  "$shapes/qcfleet-setup" --embedded-file >/dev/null 2>&1 || rc=$?
  [ "$rc" = 2 ] || fail "unmarked UTF-8: the server was not read (status $rc)"
}

owner_steps() {
  step "scripts and the set-up program's writing commands run as the folder's owner only"
  local clerk=qcfleet_steps_clerk other=qcfleet_steps_other account
  for account in "$clerk" "$other"; do
    id -u "$account" >/dev/null 2>&1 || useradd -M -s /bin/bash "$account" || fail "cannot make the test account $account"
  done
  chmod 711 "$work"
  local folder="$work/clerk-folder"
  mkdir -p "$folder"
  cp "$home/qcfleet" "$home/qcfleet-setup" "$folder/"
  chown -R "$clerk" "$folder"
  runuser -u "$clerk" -- "$folder/qcfleet-setup" --if-missing >/dev/null || fail "the clerk's set-up"
  local made
  made=$(runuser -u "$clerk" -- "$src/scripts/admin/backup-embedded.sh" "$folder" 2>/dev/null) || fail "the clerk's backup"
  cp "$folder/dat/mbtqdb.db" "$work/clerk-before.db"
  local ask="sudo -u $clerk"
  refuses "$ask" "$src/scripts/admin/restore-embedded.sh" "$made" "$folder"
  refuses "$ask" "$folder/qcfleet-setup" --upgrade
  refuses "$ask" "$folder/qcfleet-setup" --local-only --overwrite
  refuses "$ask" "$src/scripts/admin/backup-embedded.sh" "$folder"
  refuses "$ask" "$src/scripts/admin/backup-daily.sh" "$folder"
  refuses "$ask" "$src/scripts/install.sh" "$build" "$folder"
  refuses "$ask" "$src/scripts/install.sh" "$build" "$folder/new/qcfleet"
  [ ! -e "$folder/new" ] || fail "a refused install made $folder/new"
  refuses "账户 $other" runuser -u "$other" -- "$src/scripts/admin/backup-daily.sh" "$folder"
  refuses "$ask" runuser -u "$other" -- "$src/scripts/admin/restore-embedded.sh" "$made" "$folder"
  cmp -s "$folder/dat/mbtqdb.db" "$work/clerk-before.db" || fail "a refused step changed the clerk's database"
  [ -z "$(find "$folder" ! -user "$clerk")" ] || fail "a refused step left files of another account: $(find "$folder" ! -user "$clerk")"
  says 完好 runuser -u "$clerk" -- "$src/scripts/admin/restore-embedded.sh" "$made" "$folder"
  says 已是版本 runuser -u "$clerk" -- "$folder/qcfleet-setup" --upgrade
  [ -z "$(find "$folder" ! -user "$clerk")" ] || fail "files of another account: $(find "$folder" ! -user "$clerk")"
  owner_only "$folder/dat/mbtqdb.db"

  step "dat/ is never writable by other accounts, whatever the umask"
  local mask fresh
  for mask in 000 002 022 077; do
    fresh="$work/umask-$mask"
    mkdir -p "$fresh"
    cp "$home/qcfleet-setup" "$fresh/"
    (umask "$mask" && "$fresh/qcfleet-setup" --if-missing >/dev/null) || fail "set-up under umask $mask"
    case "$(stat -c %a "$fresh/dat")" in 755 | 700 | 711 | 750 | 710 | 751 | 705 | 701) ;; *) fail "dat/ under umask $mask is $(stat -c %a "$fresh/dat")" ;; esac
  done
  [ "$(stat -c %a "$work/umask-022/dat")" = 755 ] || fail "dat/ under the usual umask is $(stat -c %a "$work/umask-022/dat")"
}
misread_settings_steps
owner_steps

[ -n "${QCFLEET_PG_PORT:-}" ] || { echo "no PostgreSQL test server: server steps skipped"; exit 0; }
export PGHOST="$QCFLEET_PG_HOST" PGPORT="$QCFLEET_PG_PORT" PGUSER="$QCFLEET_PG_USER"
db="qcfleet_admin_$$"
setup_role="${db}_setup"
daily_role="${db}_clerk"
cleanup_server() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null
  undo_faults
  [ -z "${mounted:-}" ] || umount "$mounted"
  [ -z "${holder_pid:-}" ] || kill "$holder_pid" 2>/dev/null
  for d in $(psql -X -At -d postgres -c "select datname from pg_database where datname like '${db}%'" 2>/dev/null); do
    dropdb --if-exists --force "$d" >/dev/null 2>&1 || true
  done
  for r in "$setup_role" "$daily_role" "${db}_one"; do psql -X -q -d postgres -c "drop role if exists \"$r\"" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup_server EXIT
settings() { # role password [database]
  printf '[Judge]\r\nserver_name=%s\r\nserver_type=postgres\r\nserver_port=%s\r\nserver_db=%s\r\nserver_user=%s\r\nserver_password=%s\r\n' \
    "$PGHOST" "$PGPORT" "${3:-$db}" "$1" "$2"
}
scalar() { psql -X -At -d "$1" -c "$2"; }
public_connects() { scalar postgres "select has_database_privilege('public', '$1', 'CONNECT')"; }

step "server: roles and an empty database in pinyin order; prepared again, and for a second database"
prepare() { QCFLEET_SETUP_PASSWORD=s3tup QCFLEET_DAILY_PASSWORD=d4ily "$src/scripts/admin/server-prepare.sh" "$1" "$setup_role" "$daily_role"; }
prepare "$db"
says 已准备好 prepare "$db"
says 已准备好 prepare "${db}_second"
for d in "$db" "${db}_second"; do
  [ "$(public_connects "$d")" = f ] || fail "PUBLIC may connect to $d"
  [ "$(PGUSER="$daily_role" scalar "$d" "select case when '阿' < '李' and '李' < '张' then 'pinyin' end")" = pinyin ] \
    || fail "$d: daily role cannot connect or bytes order"
done
settings "$setup_role" s3tup > "$work/setup.ini"
settings "$daily_role" d4ily > "$home/qcfleet.ini"
cp "$home/qcfleet.ini" "$work/workstation.ini"

step "the embedded scripts refuse when the settings name a server"
refuses backup-server.sh "$src/scripts/admin/backup-embedded.sh" "$home"
refuses restore-server.sh "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home"
[ "$(customers "$home/dat/mbtqdb.db")" = 2 ] || fail "refused restore changed the embedded file"

step "a workstation's start refuses a server database without tables; TLS asked for is required"
refuses --server-only "$home/qcfleet-setup" --if-missing
refuses SSL env PGSSLMODE=require "$home/qcfleet-setup" --if-missing --server-only

step "set-up with the set-up role; the daily role cannot create tables"
"$home/qcfleet-setup" --server-only --settings "$work/setup.ini"
if PGUSER="$daily_role" psql -X -q -d "$db" -c "create table x(i int)" 2>/dev/null; then fail "daily role created a table"; fi

step "a previous release's server database: refused, backed up, upgraded to a fresh one's schema"
r1="${db}_r1"
prepare "$r1" >/dev/null
{ echo "set role \"$setup_role\";"; python3 "$release1/make.py" postgres; } | psql -X -q -v ON_ERROR_STOP=1 -d "$r1" >/dev/null
settings "$setup_role" s3tup "$r1" > "$work/r1.ini"
refuses -- --upgrade "$home/qcfleet-setup" --if-missing --server-only --settings "$work/r1.ini"
named=$(cd "$work" && "$src/scripts/admin/backup-server.sh" "$r1" 2>/dev/null)
[[ "$named" == "$r1-v1-"*.dump ]] || fail "the server backup's name without the version: $named"
mv "$work/$named" "$work/r1.dump"
fill_disk "$work/full"
out=$(on_full_disk "$src/scripts/admin/backup-server.sh" "$r1" "$work/full/full.dump" 2>&1) && fail "a server backup on a full disk: $out"
grep -q "$full_says" <<<"$out" || fail "a server backup on a full disk did not say $full_says: $out"
left=$(ls -A "$work/full")
empty_disk
[ -z "$left" ] || fail "a failed server backup left $left"
says "已从版本 1 升级到版本 2" "$home/qcfleet-setup" --upgrade --server-only --settings "$work/r1.ini"
dump_schema() { pg_dump --schema-only "$1" | grep -v -e '^--' -e '^$' -e '^\\restrict ' -e '^\\unrestrict '; }
[ "$(dump_schema "$r1")" = "$(dump_schema "$db")" ] || { diff <(dump_schema "$r1") <(dump_schema "$db") | head -20; fail "upgraded server database differs from a fresh one"; }

step "a previous release's one-role server database moved to the two roles"
one="${db}_one"
psql -X -q -d postgres -c "create role \"$one\" login"
createdb --template=template0 --encoding=UTF8 --locale-provider=icu --icu-locale=zh --locale=C.UTF-8 --owner="$one" "$one"
settings "$one" x "$one" > "$work/one.ini"
"$home/qcfleet-setup" --server-only --settings "$work/one.ini" >/dev/null
PGUSER="$one" psql -X -q -d "$one" -c "insert into w_khmcb(khmc) values('老客户')"
QCFLEET_SETUP_PASSWORD=s3tup QCFLEET_DAILY_PASSWORD=d4ily "$src/scripts/admin/server-two-roles.sh" "$one" "$one" "$setup_role" "$daily_role" >/dev/null
[ "$(scalar "$one" "select count(*) from pg_tables where schemaname = 'public' and tableowner <> '$setup_role'")" = 0 ] || fail "tables not owned by the set-up role"
PGUSER="$daily_role" psql -X -q -d "$one" -c "insert into w_khmcb(khmc) values('新客户')" || fail "daily role cannot save"
if PGUSER="$daily_role" psql -X -q -d "$one" -c "create table x(i int)" 2>/dev/null; then fail "daily role created a table"; fi
[ "$(public_connects "$one")" = f ] || fail "PUBLIC may connect to $one"
psql -X -q -d postgres -c "drop database \"$one\"" -c "drop role \"$one\""

step "moving the embedded data to the server (refused while the program is open), then a save as the daily role"
open_program "$home"
refuses qcfleet.lock "$home/qcfleet-setup" --settings "$work/setup.ini" --copy-embedded "$home/dat/mbtqdb.db"
faults_of_the_setup_refusals --settings "$work/setup.ini" --copy-embedded "$home/dat/mbtqdb.db"
close_program
"$home/qcfleet-setup" --settings "$work/setup.ini" --copy-embedded "$home/dat/mbtqdb.db"
[ "$(scalar "$db" "select string_agg(khmc, ',' order by khmc) from w_khmcb")" = 备份前的客户,恢复后的客户 ] \
  || fail "moved rows or their pinyin order"
PGUSER="$daily_role" psql -X -q -d "$db" -c "insert into w_khmcb(khmc) values('阿里物流')"
[ "$(scalar "$db" "select max(iid) from w_khmcb")" = 3 ] || fail "identity after the move"
says 已保留 "$home/qcfleet-setup" --if-missing
cmp -s "$home/qcfleet.ini" "$work/workstation.ini" || fail "the settings file was rewritten"

step "backup and restore of the server database: the rights come back; the switch ends the clerks' sessions"
"$src/scripts/admin/backup-server.sh" "$db" "$work/server.dump" >/dev/null
owner_only "$work/server.dump"
PGUSER="$daily_role" psql -X -q -d "$db" -c "insert into w_khmcb(khmc) values('备份后的客户')"
"$src/scripts/admin/restore-server.sh" "$work/server.dump" "${db}_restored" "$setup_role" "$daily_role"
[ "$(public_connects "${db}_restored")" = f ] || fail "PUBLIC may connect to the restored database"
[ "$(scalar "${db}_restored" "select string_agg(khmc, ',' order by khmc) from w_khmcb")" = 阿里物流,备份前的客户,恢复后的客户 ] \
  || fail "restored rows or their pinyin order"
PGUSER="$daily_role" psql -X -q -d "$db" -c "select pg_sleep(60)" >/dev/null 2>&1 &
clerk=$!
for _ in $(seq 300); do
  [ "$(scalar postgres "select count(*) from pg_stat_activity where datname = '$db' and usename = '$daily_role'")" = 0 ] || break
  sleep 0.1
done
says "$daily_role" "$src/scripts/admin/server-switch.sh" "$db" "${db}_restored"
wait "$clerk" 2>/dev/null && fail "the clerk's session was not ended"
[ "$(scalar "$db" "select string_agg(khmc, ',' order by khmc) from w_khmcb")" = 阿里物流,备份前的客户,恢复后的客户 ] \
  || fail "the switched database is not the restored one"
PGUSER="$daily_role" psql -X -q -d "$db" -c "insert into w_khmcb(khmc) values('恢复后的新客户')"
[ "$(scalar "$db" "select max(iid) from w_khmcb")" = 4 ] || fail "identity after the restore"
kept=$(scalar postgres "select datname from pg_database where datname like '${db}_before_restore_%'")
[ -n "$kept" ] || fail "the replaced database was not kept"
if PGUSER="$daily_role" psql -X -q -d "$kept" -c "select 1" >/dev/null 2>&1; then fail "the replaced database takes connections"; fi

faults_of_the_server_backup
faults_of_a_killed_server_backup

step "a forgotten password, typed at a terminal without being shown"
python3 - "$home/qcfleet-setup" <<'PY' || fail "password reset at a terminal"
import os, pty, signal, sys
signal.alarm(60)  # a program still waiting for its input fails the step
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "--reset-password", "admin"])
out = b""
while "新密码".encode() not in out:
    out += os.read(fd, 1024)
for answer in (b"97531\n", b"97531\n"):  # asked twice, compared
    while "新密码".encode() not in out:
        out += os.read(fd, 1024)
    out = out.split("新密码".encode(), 1)[1]
    os.write(fd, answer)
try:
    while True:
        chunk = os.read(fd, 1024)
        if not chunk:
            break
        out += chunk
except OSError:
    pass
_, status = os.waitpid(pid, 0)
text = out.decode(errors="replace")
sys.exit(0 if status == 0 and "97531" not in text and "已为操作员 admin 设置新密码" in text else print(text) or 1)
PY

step "an upgrade: an older database is refused, then upgraded with the set-up role"
psql -X -q -d "$db" -c "set role \"$setup_role\"; drop table schema_version"
refuses -- --upgrade "$home/qcfleet-setup" --if-missing
"$home/qcfleet-setup" --server-only --upgrade --settings "$work/setup.ini"
says 已保留 "$home/qcfleet-setup" --if-missing
# ---------------------------------------------------------------------------------------------
# Server steps that fail say the cause in Chinese first; an upgrade waits for every workstation.
# ---------------------------------------------------------------------------------------------
server_failure_steps() {
  step "server scripts given a typo, a stopped server or the wrong account say the cause in Chinese"
  refuses 没有给出环境变量 env -u QCFLEET_SETUP_PASSWORD -u QCFLEET_DAILY_PASSWORD "$src/scripts/admin/server-prepare.sh" "$db"
  refuses 服务器上没有这个数据库 "$src/scripts/admin/backup-server.sh" "${db}_tpyo" "$work/typo.dump"
  refuses 连接不上数据库服务器 env PGPORT=1 "$src/scripts/admin/backup-server.sh" "$db" "$work/stopped.dump"
  [ -z "$(compgen -G "$work/typo.dump*")$(compgen -G "$work/stopped.dump*")" ] || fail "a failed server backup left a file"
  refuses '服务器上没有这个角色\|服务器不接受这个账户登录' env PGUSER=qcfleet_nobody "$src/scripts/admin/server-switch.sh" "$db" "${db}_restored"
  refuses "服务器上没有数据库 ${db}_tpyo" "$src/scripts/admin/server-switch.sh" "$db" "${db}_tpyo"
  refuses 读不了备份文件 "$src/scripts/admin/restore-server.sh" "$work/missing.dump" "${db}_new" "$setup_role" "$daily_role"
  refuses 已经存在 "$src/scripts/admin/restore-server.sh" "$work/server.dump" "$db" "$setup_role" "$daily_role"
  mkdir -p "$work/clerk-dumps"
  chown qcfleet_steps_clerk "$work/clerk-dumps"
  refuses "sudo -u qcfleet_steps_clerk" "$src/scripts/admin/backup-server.sh" "$db" "$work/clerk-dumps/x.dump"
  [ -z "$(ls -A "$work/clerk-dumps")" ] || fail "a refused server backup left $(ls -A "$work/clerk-dumps")"
  settings "$setup_role" s3tup "${db}_tpyo" >"$work/typo.ini"
  refuses server_db "$home/qcfleet-setup" --if-missing --server-only --settings "$work/typo.ini"
  refuses server_db "$home/qcfleet-setup" --upgrade --server-only --settings "$work/typo.ini"

  step "undoing a switch names the version of the database it puts back"
  local out
  out=$("$src/scripts/admin/server-switch.sh" "$db" "$kept" 2>&1) || fail "undoing the switch: $out"
  grep -q "版本 2" <<<"$out" && ! grep -q -e FATAL -e "版本 0" <<<"$out" || fail "undoing the switch said: $out"

  step "a server upgrade refuses while a workstation of the previous release is connected, naming it"
  psql -X -q -d "$db" -c "set role \"$setup_role\"; drop table schema_version"
  PGAPPNAME="" PGUSER="$daily_role" PGPASSWORD=d4ily psql -X -q -d "$db" -c "select pg_sleep(60)" >/dev/null 2>&1 &
  local workstation=$!
  for _ in $(seq 300); do
    [ "$(scalar postgres "select count(*) from pg_stat_activity where datname = '$db' and usename = '$daily_role'")" = 0 ] || break
    sleep 0.1
  done
  refuses "账户 $daily_role" "$home/qcfleet-setup" --upgrade --server-only --settings "$work/setup.ini"
  [ "$(scalar "$db" "select to_regclass('schema_version') is null")" = t ] || fail "the refused upgrade changed the database"
  scalar postgres "select pg_terminate_backend(pid) from pg_stat_activity where datname = '$db' and usename = '$daily_role'" >/dev/null
  wait "$workstation" 2>/dev/null || true
  for _ in $(seq 300); do
    [ "$(scalar postgres "select count(*) from pg_stat_activity where datname = '$db' and usename = '$daily_role'")" != 0 ] || break
    sleep 0.1
  done
  out=$("$home/qcfleet-setup" --upgrade --server-only --settings "$work/setup.ini" 2>&1) || fail "the upgrade: $out"
  grep -q "升级到版本 2" <<<"$out" && ! grep -q NOTICE <<<"$out" || fail "the upgrade said: $out"
}
server_failure_steps

echo "all steps passed"
