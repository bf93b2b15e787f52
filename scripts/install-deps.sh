#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libicu-dev libsqlite3-dev libpq-dev libsodium-dev libgsf-1-dev
  libgtest-dev libbenchmark-dev
  postgresql sqlite3 fonts-noto-cjk qt6-translations-l10n
  python3 psmisc
  sudo git openssh-client # the manual's steps: commands as the folder's owner, copies off the machine
  poppler-utils # pdftotext: the tests read the text of exported PDFs
  libreoffice-calc-nogui # the tests have LibreOffice read what the program writes
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
