#!/usr/bin/env bash
# Installs the built program into its own folder, with a desktop entry that starts it:
#
#   scripts/install.sh BUILD_FOLDER PROGRAM_FOLDER
#
# The folder's settings, databases, backups and log are never touched. When the folder holds
# another build of the program, that program (its files, not the data) is kept in
# PROGRAM_FOLDER/previous/ first: the way back after an upgrade (docs/admin.md, section 7).
set -euo pipefail
build="${1:?the build folder}"
home="${2:?the program folder}"
program_files=(qcfleet qcfleet-setup help.rtf 配件信息.xls 客户信息表.xls 导入模板 report)
mkdir -p "$home"
if [ -x "$home/qcfleet" ] && ! cmp -s "$home/qcfleet" "$build/bin/qcfleet"; then
  rm -rf "$home/previous.new"
  mkdir -p "$home/previous.new"
  for f in "${program_files[@]}"; do
    if [ -e "$home/$f" ]; then cp -a "$home/$f" "$home/previous.new/"; fi
  done
  rm -rf "$home/previous"
  mv "$home/previous.new" "$home/previous"
  echo "原来的程序留在 $home/previous"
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
Terminal=false
Categories=Office;
DESKTOP
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
if mkdir -p "$applications" 2>/dev/null && cp "$entry" "$applications/qcfleet.desktop" 2>/dev/null; then
  echo "已装好 $home，桌面菜单里有“晴川货运公司车辆费用管理软件”"
else
  echo "已装好 $home（桌面菜单项：$entry）"
fi
