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
"$home/qcfleet-setup" --if-missing
exec "$home/qcfleet" "$@"
