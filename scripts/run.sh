#!/usr/bin/env bash
# Runs the program on its embedded databases (created beside it on the first run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/qcfleet-setup --if-missing
exec build/bin/qcfleet "$@"
