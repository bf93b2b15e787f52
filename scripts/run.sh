#!/usr/bin/env bash
# Builds the program, installs it into its own folder (~/qcfleet, or QCFLEET_HOME) and runs it
# there. The install creates the embedded databases in that folder's dat/ the first time; later
# it checks them. A rebuild or `rm -rf build` leaves that folder's data alone. Clerks start the installed
# program (its desktop entry, or ~/qcfleet/qcfleet), not this script.
#
# The folder belongs to the account that runs this script. Run by sudo, only the packages are
# installed as root; building, installing and running are done as the account that asked.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  scripts/install-deps.sh
  exec runuser -u "$SUDO_USER" -- env HOME="$(getent passwd "$SUDO_USER" | cut -d: -f6)" \
    ${QCFLEET_HOME:+QCFLEET_HOME="$QCFLEET_HOME"} "$self" "$@"
fi
home="${QCFLEET_HOME:-$HOME/qcfleet}"
scripts/install-deps.sh
scripts/build.sh
umask 077 # the databases and settings carried over below are the company's
# Earlier versions kept the data beside the built program: carry it over once, leaving the
# originals where they are.
if [ ! -e "$home/dat/mbtqdb.db" ] && [ -e build/bin/dat/mbtqdb.db ]; then
  mkdir -p "$home/dat"
  for f in mbtqdb.db tqvdemo.db; do
    if [ -e "build/bin/dat/$f" ]; then sqlite3 "build/bin/dat/$f" ".timeout 10000" ".backup '$home/dat/$f'"; fi
  done
  if [ -e build/bin/qcfleet.ini ] && [ ! -e "$home/qcfleet.ini" ]; then cp build/bin/qcfleet.ini "$home/qcfleet.ini"; fi
  echo "已把 build/bin 里的数据库和设置复制到 $home（原文件未动）"
fi
# The install creates what is missing and says what is of another version; the program opens
# even when that check fails.
(umask 022 && scripts/install.sh build "$home")
exec "$home/qcfleet" "$@"
