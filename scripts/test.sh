#!/usr/bin/env bash
# Builds and runs every test against SQLite and against a throw-away PostgreSQL server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/with-test-server.sh ctest --test-dir build -j"$(nproc)" --output-on-failure "$@"
