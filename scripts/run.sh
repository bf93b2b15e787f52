#!/usr/bin/env bash
# Builds the program, installs it into its own folder (~/qcfleet, or QCFLEET_HOME) and runs it
# there. The first run creates the embedded databases in that folder's dat/; later runs check
# them. A rebuild or `rm -rf build` leaves that folder's data alone.
set -euo pipefail
cd "$(dirname "$0")/.."
home="${QCFLEET_HOME:-$HOME/qcfleet}"
scripts/install-deps.sh
scripts/build.sh
cmake --install build --prefix "$home" >/dev/null
# Earlier versions kept the data beside the built program: carry it over once, leaving the
# originals where they are.
if [ ! -e "$home/dat/mbtqdb.db" ] && [ -e build/bin/dat/mbtqdb.db ]; then
  mkdir -p "$home/dat"
  for f in mbtqdb.db tqvdemo.db; do
    if [ -e "build/bin/dat/$f" ]; then sqlite3 "build/bin/dat/$f" ".timeout 10000" ".backup '$home/dat/$f'"; fi
  done
  if [ -e build/bin/qcfleet.ini ] && [ ! -e "$home/qcfleet.ini" ]; then cp -p build/bin/qcfleet.ini "$home/qcfleet.ini"; fi
  echo "已把 build/bin 里的数据库和设置复制到 $home（原文件未动）"
fi
"$home/qcfleet-setup" --if-missing
exec "$home/qcfleet" "$@"
