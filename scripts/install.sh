#!/usr/bin/env bash
# Installs the built program into its own folder, with a desktop entry that starts it, and
# creates the databases that are missing there (as scripts/run.sh does):
#
#   scripts/install.sh BUILD_FOLDER PROGRAM_FOLDER
#
# The folder's settings, databases, backups and log are never touched. When the folder holds
# a program of an earlier version, that program (its files, not the data) is kept in
# PROGRAM_FOLDER/previous-vN/ first (N: the version of the databases it works on): the way
# back after an upgrade (docs/admin.md, section 7). A program of the version being installed
# is not kept: it is no way back, and it never replaces the one kept for an earlier version.
set -euo pipefail
build="${1:?the build folder}"
home="${2:?the program folder}"
program_files=(qcfleet qcfleet-setup qcfleet.png help.rtf 配件信息.xls 客户信息表.xls 导入模板 report)
# The version of the databases a set-up program makes, asked of a copy of it in a scratch
# folder inside the program folder (so that any release's set-up program answers, also where
# the temporary folder may run no program): empty when it cannot tell.
made_version() {
  local scratch version=""
  scratch=$(mktemp -d "$home/.install-version-XXXXXX")
  if cp -- "$1" "$scratch/qcfleet-setup" 2>/dev/null &&
     (cd "$scratch" && ./qcfleet-setup --if-missing >/dev/null 2>&1); then
    version=$(sqlite3 "$scratch/dat/mbtqdb.db" "select max(version) from schema_version" 2>/dev/null || true)
  fi
  rm -rf -- "$scratch"
  echo "$version"
}
# What is installed, and the databases the check makes, belong to the folder's owner (a new
# folder: to the owner of the nearest folder it is made in, a clerk's home say).
owned="$home"
while [ ! -e "$owned" ]; do owned=$(dirname -- "$owned"); done
(. "$(dirname "$0")/admin/common.sh" && require_folder_owner "$owned" "$0" "$@") || exit 1
mkdir -p "$home"
rm -rf -- "$home"/.install-version-* # what a killed install left
if [ -x "$home/qcfleet" ] && ! cmp -s "$home/qcfleet" "$build/bin/qcfleet"; then
  was=$(made_version "$home/qcfleet-setup")
  now=$(made_version "$build/bin/qcfleet-setup")
  if [ -n "$was" ] && [ "$was" = "$now" ]; then
    if compgen -G "$home/previous-v*/" >/dev/null; then
      echo "原来的程序与新程序同是版本 $now，不另外保留（较早版本的程序仍在 $(cd "$home" && echo previous-v*/)）"
    else
      echo "原来的程序与新程序同是版本 $now，不另外保留"
    fi
  else
    keep="$home/previous-v${was:-unknown}"
    # A kept program of another version (known now, or unknown when it was kept) is never
    # replaced: the way back to it would be gone. This one gets a folder of its own then.
    if [ -d "$keep" ] && { [ -z "$was" ] || [ "$(made_version "$keep/qcfleet-setup")" != "$was" ]; }; then
      keep="$keep-$(date +%Y%m%d-%H%M%S)"
    fi
    rm -rf -- "$keep.new"
    mkdir -p "$keep.new"
    for f in "${program_files[@]}"; do
      if [ -e "$home/$f" ]; then cp -a -- "$home/$f" "$keep.new/"; fi
    done
    rm -rf -- "$keep"
    mv -- "$keep.new" "$keep"
    echo "原来的程序（版本 ${was:-不明}）留在 $keep"
  fi
fi
cmake --install "$build" --prefix "$home" >/dev/null
# Earlier releases left the settings, databases, backups and log readable by everyone: they
# are the company's, readable by their owner only.
for f in "$home"/qcfleet.ini "$home"/*.ini "$home"/qcfleet.log* "$home"/dat/*.db* "$home"/backup/*; do
  if [ -f "$f" ] && [ -O "$f" ]; then chmod go-rwx "$f"; fi
done
# The clerk starts the installed program itself from the desktop's menu.
entry="$home/qcfleet.desktop"
exec_path=${home//\\/\\\\}
exec_path=${exec_path//\"/\\\"}
cat >"$entry" <<DESKTOP
[Desktop Entry]
Type=Application
Name=晴川货运公司车辆费用管理软件
Comment=车辆派车、运输、维修、油卡与收付款
Exec="$exec_path/qcfleet"
Path=$home
Icon=$home/qcfleet.png
Terminal=false
Categories=Office;
DESKTOP
# The databases a fresh folder needs; those that exist are only checked. A server that is
# away now may be back by the login, which says what is wrong: the install stands.
"$home/qcfleet-setup" --if-missing || echo "（启动检查没有通过，见上面的说明；程序已装好）" >&2
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
if mkdir -p "$applications" 2>/dev/null && cp "$entry" "$applications/qcfleet.desktop" 2>/dev/null; then
  echo "已装好 $home，桌面菜单里有“晴川货运公司车辆费用管理软件”"
else
  echo "已装好 $home（桌面菜单项：$entry）"
fi
