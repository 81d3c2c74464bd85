#!/usr/bin/env bash
# Checks the layering of src/: each folder may include headers of its own
# folder and of the folders before it in this order, never of one after it;
# the records in state/ include nothing but other records; nothing outside
# platform/ includes a system header of the terminal or the operating system.
# Prints every offending include and fails if there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
order=(state platform text screen input editing search block files menu startup)

declare -A floor
for i in "${!order[@]}"; do floor[${order[$i]}]=$i; done

status=0
fail() { echo "layering: $1" >&2; status=1; }

while IFS= read -r file; do
  rel="${file#"$root/src/"}"
  own="${rel%%/*}"
  if [[ "$rel" != */* ]]; then fail "$rel: every file belongs to a folder"; continue; fi
  if [[ -z "${floor[$own]+x}" ]]; then fail "$rel: folder $own is not in the order"; continue; fi
  while IFS= read -r line; do
    n="${line%%:*}"
    header="$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")"
    target="${header%%/*}"
    if [[ "$header" != */* || -z "${floor[$target]+x}" ]]; then
      fail "$rel:$n includes \"$header\", which is in no folder of src/"
    elif (( floor[$target] > floor[$own] )); then
      fail "$rel:$n includes \"$header\": $target/ stands above $own/"
    elif [[ "$own" == state && "$target" != state ]]; then
      fail "$rel:$n includes \"$header\": the records include only other records"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if [[ "$own" != platform ]]; then
    while IFS= read -r line; do
      fail "$rel:${line%%:*} includes a system header; only platform/ talks to the system"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(ncurses|curses|term|termios|unistd|fcntl|signal|poll|dirent|pwd|grp|spawn|wait|sys/|linux/|vterm)' "$file" || true)
  fi
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if (( status == 0 )); then echo "layering: ${#order[@]} folders in order, no include runs upwards"; fi
exit $status
