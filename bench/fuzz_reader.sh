#!/usr/bin/env bash
# A longer run of a reader's fuzz target (tests/fuzz) under AddressSanitizer and
# UndefinedBehaviorSanitizer for the given seconds (default 600): the workbook reader on mutated
# real workbooks, or the prepared-report reader on mutated reports of its own writer.
#   bench/fuzz_reader.sh [workbook|report] [seconds]
# An input that crashes the reader is written to the reader's crasher folder
# (tests/imports/workbooks/crashers/ or tests/fuzz/reports/crashers/), to be kept there as a
# fixture that every later run reads again.
set -euo pipefail
cd "$(dirname "$0")/.."
reader=workbook
if [ "${1:-}" = workbook ] || [ "${1:-}" = report ]; then
  reader=$1
  shift
fi
seconds=${1:-600}
if [ "$reader" = report ]; then
  cmake --build build --target reportfile_fuzz >/dev/null
  crashers=tests/fuzz/reports/crashers
  ASAN_OPTIONS=detect_leaks=0 build/bin/reportfile_fuzz --seconds "$seconds" --crashers "$crashers" "$crashers"
else
  cmake --build build --target xlsreader_fuzz >/dev/null
  workbooks=tests/imports/workbooks
  ASAN_OPTIONS=detect_leaks=0 build/bin/xlsreader_fuzz --seconds "$seconds" --crashers "$workbooks/crashers" \
    "$workbooks" "$workbooks/crashers"
fi
