#!/usr/bin/env bash
# A longer run of the workbook reader's fuzz target (tests/fuzz): mutated real workbooks under
# AddressSanitizer and UndefinedBehaviorSanitizer for the given seconds (default 600). An input
# that crashes the reader is written to tests/imports/workbooks/crashers/, to be kept there as a
# fixture that every later run reads again.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
cmake --build build --target xlsreader_fuzz >/dev/null
workbooks=tests/imports/workbooks
ASAN_OPTIONS=detect_leaks=0 build/bin/xlsreader_fuzz --seconds "$seconds" --crashers "$workbooks/crashers" \
  "$workbooks" "$workbooks/crashers"
