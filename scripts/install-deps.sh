#!/usr/bin/env bash
# Installs the Debian packages the project needs; skips what is present.
# Usage: scripts/install-deps.sh [group ...]   (default: build target oracles)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build target oracles)

wanted=()
current=""
while IFS= read -r line; do
  line=${line%%#*}; line=$(echo "$line" | xargs)
  [ -n "$line" ] || continue
  if [[ $line == group:* ]]; then current=$(echo "${line#group:}" | xargs); continue; fi
  for g in "${groups[@]}"; do [ "$g" = "$current" ] && wanted+=("$line"); done
done < "$here/apt-packages.txt"

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then echo "install-deps: all ${#wanted[@]} packages present"; exit 0; fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# Recommends would pull in a desktop's worth of packages (qemu, Qt).
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
