#!/usr/bin/env bash
# The administrator's manual (docs/admin.md), step by step, on an installed program: the
# embedded run, backup and restore of the embedded file, and, when the throw-away PostgreSQL
# server of scripts/with-test-server.sh is there, a server with a set-up role and a daily role,
# a workstation, moving the embedded data to the server, backup and restore of the server
# database, a forgotten password, and an upgrade refused and then done.
set -euo pipefail
src="$1"
build="$2"
work=$(mktemp -d /tmp/qcfleet-admin.XXXXXX)
trap 'rm -rf "$work"' EXIT
home="$work/qcfleet"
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
customers() { sqlite3 "$1" "select count(*) from w_khmcb not indexed"; }

step "install outside build/, first run creates the embedded databases"
cmake --install "$build" --prefix "$home" >/dev/null
"$home/qcfleet-setup" --if-missing
for f in qcfleet qcfleet-setup help.rtf 导入模板 dat/mbtqdb.db dat/tqvdemo.db; do
  [ -e "$home/$f" ] || fail "missing $home/$f"
done
QT_QPA_PLATFORM=offscreen QCFLEET_EXIT_AFTER_SHOW=0 "$home/qcfleet" >/dev/null
says 已保留 "$home/qcfleet-setup" --if-missing

step "a reinstall keeps the data, the settings and the templates edited in the designer"
cp "$home/dat/mbtqdb.db" "$work/before-reinstall.db"
printf '[Judge]\r\nss_czy=0007\r\n' > "$home/qcfleet.ini"
edited=$(compgen -G "$home/report/*" | head -n 1 || true)
[ -z "$edited" ] || echo "edited by a clerk" > "$edited"
cmake --install "$build" --prefix "$home" >/dev/null
cmp -s "$home/dat/mbtqdb.db" "$work/before-reinstall.db" || fail "reinstall changed the database"
[ "$(cat "$home/qcfleet.ini")" = "$(printf '[Judge]\r\nss_czy=0007\r')" ] || fail "reinstall changed the settings"
[ -z "$edited" ] || [ "$(cat "$edited")" = "edited by a clerk" ] || fail "reinstall replaced an edited template"
rm "$home/qcfleet.ini"

if command -v python3 >/dev/null; then
  step "backup of the embedded database holds the saves still in the -wal file"
  db="$home/dat/mbtqdb.db"
  save_embedded "$db" 备份前的客户 kill
  [ -s "$db-wal" ] || fail "no -wal file after the killed save"
  cp "$db" "$work/plain-copy.db"
  echo "a plain copy holds $(customers "$work/plain-copy.db") customers"
  "$src/scripts/admin/backup-embedded.sh" "$home" "$work/backup.db" >/dev/null
  [ "$(customers "$work/backup.db")" = 1 ] || fail "backup lost the last save"

  step "restore of the embedded database, then the next save"
  save_embedded "$db" 备份后的客户 close
  [ "$(customers "$db")" = 2 ] || fail "second save"
  says 已保留 "$src/scripts/admin/restore-embedded.sh" "$work/backup.db" "$home"
  [ "$(customers "$db")" = 1 ] || fail "restore did not bring the backup back"
  save_embedded "$db" 恢复后的客户 close
  [ "$(customers "$db")" = 2 ] || fail "save after restore"
  compgen -G "$home/dat/mbtqdb.db.before-restore-*" >/dev/null || fail "replaced database not kept"
  printf 'not a database' > "$work/junk.db"
  if "$src/scripts/admin/restore-embedded.sh" "$work/junk.db" "$home" 2>/dev/null; then fail "junk restored"; fi
  [ "$(customers "$db")" = 2 ] || fail "refused restore changed the database"
fi

[ -n "${QCFLEET_PG_PORT:-}" ] || { echo "no PostgreSQL test server: server steps skipped"; exit 0; }
export PGHOST="$QCFLEET_PG_HOST" PGPORT="$QCFLEET_PG_PORT" PGUSER="$QCFLEET_PG_USER"
db="qcfleet_admin_$$"
setup_role="${db}_setup"
daily_role="${db}_clerk"
cleanup_server() {
  for d in "$db" "${db}_restored"; do dropdb --if-exists --force "$d" >/dev/null 2>&1 || true; done
  for r in "$setup_role" "$daily_role"; do psql -X -q -d postgres -c "drop role if exists \"$r\"" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup_server EXIT
settings() { # role password
  printf '[Judge]\r\nserver_name=%s\r\nserver_type=postgres\r\nserver_port=%s\r\nserver_db=%s\r\nserver_user=%s\r\nserver_password=%s\r\n' \
    "$PGHOST" "$PGPORT" "$db" "$1" "$2"
}

step "server: roles and an empty database in pinyin order"
QCFLEET_SETUP_PASSWORD=s3tup QCFLEET_DAILY_PASSWORD=d4ily "$src/scripts/admin/server-prepare.sh" "$db" "$setup_role" "$daily_role"
settings "$setup_role" s3tup > "$work/setup.ini"
settings "$daily_role" d4ily > "$home/qcfleet.ini"
cp "$home/qcfleet.ini" "$work/workstation.ini"

step "a workstation's start refuses a server database without tables"
if "$home/qcfleet-setup" --if-missing >"$work/out" 2>&1; then fail "check passed on an empty server database"; fi
grep -q -- --server-only "$work/out" || fail "no hint to set up: $(cat "$work/out")"

step "set-up with the set-up role; the daily role cannot create tables"
"$home/qcfleet-setup" --server-only --settings "$work/setup.ini"
if PGUSER="$daily_role" psql -X -q -d "$db" -c "create table x(i int)" 2>/dev/null; then fail "daily role created a table"; fi

step "moving the embedded data to the server, then a save as the daily role"
"$home/qcfleet-setup" --settings "$work/setup.ini" --copy-embedded "$home/dat/mbtqdb.db"
[ "$(psql -X -At -d "$db" -c "select string_agg(khmc, ',' order by khmc) from w_khmcb")" = 备份前的客户,恢复后的客户 ] \
  || fail "moved rows or their pinyin order"
PGUSER="$daily_role" psql -X -q -d "$db" -c "insert into w_khmcb(khmc) values('阿里物流')"
[ "$(psql -X -At -d "$db" -c "select max(iid) from w_khmcb")" = 3 ] || fail "identity after the move"
says 已保留 "$home/qcfleet-setup" --if-missing
cmp -s "$home/qcfleet.ini" "$work/workstation.ini" || fail "the settings file was rewritten"

step "backup and restore of the server database"
"$src/scripts/admin/backup-server.sh" "$db" "$work/server.dump" >/dev/null
PGUSER="$daily_role" psql -X -q -d "$db" -c "insert into w_khmcb(khmc) values('备份后的客户')"
"$src/scripts/admin/restore-server.sh" "$work/server.dump" "${db}_restored" "$setup_role"
[ "$(psql -X -At -d "${db}_restored" -c "select string_agg(khmc, ',' order by khmc) from w_khmcb")" = 阿里物流,备份前的客户,恢复后的客户 ] \
  || fail "restored rows or their pinyin order"
PGUSER="$daily_role" psql -X -q -d "${db}_restored" -c "insert into w_khmcb(khmc) values('恢复后的新客户')"
[ "$(psql -X -At -d "${db}_restored" -c "select max(iid) from w_khmcb")" = 4 ] || fail "identity after the restore"

step "a forgotten password"
says 新密码 "$home/qcfleet-setup" --reset-password admin <<<2468

step "an upgrade: an older database is refused, then upgraded with the set-up role"
psql -X -q -d "$db" -c "set role \"$setup_role\"; drop table schema_version"
if "$home/qcfleet-setup" --if-missing >"$work/out" 2>&1; then fail "older database accepted"; fi
grep -q -- --upgrade "$work/out" || fail "no upgrade hint: $(cat "$work/out")"
"$home/qcfleet-setup" --server-only --upgrade --settings "$work/setup.ini"
says 已保留 "$home/qcfleet-setup" --if-missing
echo "all steps passed"
