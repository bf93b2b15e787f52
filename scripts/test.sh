#!/usr/bin/env bash
# Builds and runs every test against SQLite and against a throw-away PostgreSQL server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
samples=$(mktemp -d /tmp/qcfleet-xls.XXXXXX)
trap 'rm -rf "$samples"' EXIT
QCFLEET_XLS_SAMPLES=$samples scripts/with-test-server.sh ctest --test-dir build -j"$(nproc)" --output-on-failure "$@"

# When LibreOffice is installed, it reads one written Excel 2.1 sheet and one Excel 97-2003
# workbook back, on a workstation that is not set to Chinese: the sheet names its code page.
if command -v soffice >/dev/null 2>&1 && [ -f "$samples/biff2.xls" ] && [ -f "$samples/biff8.xls" ]; then
  for kind in biff2 biff8; do
    LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 300 soffice -env:UserInstallation="file://$samples/profile" --headless \
      --convert-to "csv:Text - txt - csv (StarCalc):44,34,76" --outdir "$samples/out" "$samples/$kind.xls" \
      >/dev/null 2>&1 || true
    if ! diff <(tr -d '\r' < "$samples/out/$kind.csv" 2>/dev/null) "$samples/$kind.expected.csv"; then
      echo "LibreOffice reads $kind.xls otherwise than written" >&2
      exit 1
    fi
  done
  echo "LibreOffice reads the written workbooks back as written"
fi
# gnumeric, when installed, reads the workbook the same way (of an Excel 2.1 sheet it reads only
# the numbers: it expects the cell formats that Excel 2.1 itself wrote).
if command -v ssconvert >/dev/null 2>&1 && [ -f "$samples/biff8.xls" ]; then
  mkdir -p "$samples/out"
  LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 300 ssconvert -T Gnumeric_stf:stf_csv "$samples/biff8.xls" \
    "$samples/out/biff8.gnumeric.csv" >/dev/null 2>&1 || true
  if ! diff <(tr -d '\r' < "$samples/out/biff8.gnumeric.csv" 2>/dev/null) "$samples/biff8.expected.csv"; then
    echo "gnumeric reads biff8.xls otherwise than written" >&2
    exit 1
  fi
  echo "gnumeric reads the written workbook back as written"
fi
