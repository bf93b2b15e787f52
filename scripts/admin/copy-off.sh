# Copies of the daily's files off the machine, checked; sourced by backup-daily.sh, not run.
#
# Each file arrives under a partial name (.NAME.partial), is compared with what was sent (its
# size, and its SHA-256 sum where the target lets us compute one) and is only then renamed to
# its name: a copy that is there under its name is whole. On any failure copy_off returns 1
# with the cause in Chinese in copy_failure, and the partial file is removed.

copy_failure=""

# Says why a copy failed: the cause, or the one the tool's words tell, with those words.
copy_failed() { # FILE WORDS [CAUSE]
  local cause="${3:-$(cause_of "$2")}"
  copy_failure="$(basename "$1")：$cause${2:+（$(tr '\n' ' ' <<<"$2" | sed 's/ *$//')）}"
}
mismatch="到达的文件与本机的不一致"

sha256_of() { sha256sum -- "$1" | cut -d' ' -f1; }

copy_to_folder() { # FOLDER FILE
  local folder="$1" file="$2" name part words
  name=$(basename "$file")
  part="$folder/.$name.partial"
  if ! words=$(mkdir -p -- "$folder" 2>&1); then
    copy_failed "$file" "$words"
    return 1
  fi
  # What a copy killed on an earlier night left there: no copy runs a day long.
  find "$folder" -maxdepth 1 -type f -name '.*.partial' -mmin +1440 -delete 2>/dev/null || true
  if ! words=$(cp -p -- "$file" "$part" 2>&1 && sync -- "$part" 2>&1); then
    rm -f -- "$part"
    copy_failed "$file" "$words"
    return 1
  fi
  if [ "$(stat -c %s -- "$part")" != "$(stat -c %s -- "$file")" ] || [ "$(sha256_of "$part")" != "$(sha256_of "$file")" ]; then
    rm -f -- "$part"
    copy_failed "$file" "" "$mismatch（大小或校验和不同）"
    return 1
  fi
  words=$(mv -f -- "$part" "$folder/$name" 2>&1) || { rm -f -- "$part"; copy_failed "$file" "$words"; return 1; }
}

# HOST:FOLDER through scp, with sftp (which every scp target offers) for the size and the
# rename; the sum is compared when the host also lets the account run sha256sum.
copy_over_ssh() { # HOST:FOLDER FILE
  local host="${1%%:*}" folder="${1#*:}" file="$2" name part words size sum
  local ssh_options=(-o BatchMode=yes -o ConnectTimeout=30)
  name=$(basename "$file")
  part="${folder:+${folder%/}/}.$name.partial"
  sftp_batch() { sftp "${ssh_options[@]}" -q -b - "$host" 2>&1; }
  if ! words=$(scp -p "${ssh_options[@]}" -- "$file" "$host:$part" 2>&1); then
    sftp_batch <<<"-rm \"$part\"" >/dev/null || true
    copy_failed "$file" "$words"
    return 1
  fi
  words=$(sftp_batch <<<"ls -ln \"$part\"") || { copy_failed "$file" "$words"; return 1; }
  size=$(awk -v n=".$name.partial" '$NF ~ n "$" { print $5 }' <<<"$words" | head -n 1)
  if [ "$size" != "$(stat -c %s -- "$file")" ]; then
    sftp_batch <<<"-rm \"$part\"" >/dev/null || true
    copy_failed "$file" "" "$mismatch（到达 ${size:-不明} 字节，本机 $(stat -c %s -- "$file") 字节）"
    return 1
  fi
  if sum=$(ssh "${ssh_options[@]}" "$host" sha256sum -- "$(printf '%q' "$part")" 2>/dev/null) &&
     [ "${sum%% *}" != "$(sha256_of "$file")" ]; then
    sftp_batch <<<"-rm \"$part\"" >/dev/null || true
    copy_failed "$file" "" "$mismatch（校验和不同）"
    return 1
  fi
  words=$(sftp_batch <<<"-rm \"${folder:+${folder%/}/}$name\""$'\n'"rename \"$part\" \"${folder:+${folder%/}/}$name\"") || {
    copy_failed "$file" "$words"
    return 1
  }
}

copy_off() { # TARGET FILE...
  local target="$1" file
  shift
  for file in "$@"; do
    case "$target" in
      *:*) copy_over_ssh "$target" "$file" || return 1 ;;
      *) copy_to_folder "$target" "$file" || return 1 ;;
    esac
  done
}
