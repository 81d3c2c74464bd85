#!/usr/bin/env bash
# Installs the Debian packages that building and testing ZU need, when missing.
set -euo pipefail
need=(g++ cmake make pkg-config libncurses-dev zlib1g-dev libxxhash-dev libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
      clang libclang-rt-dev)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >&2
