#!/usr/bin/env bash
# Fails when a target module's static library defines a global symbol outside the names it
# declares. Firmware links every module together with the application, so a global named
# `filter` or `coefs` would clash; internals are `static`, in an anonymous namespace, or
# carry the module's prefix.
#
#   check-exported-symbols.sh NM LIBRARY PREFIX...
# A PREFIX matches every symbol that starts with it (give a whole name to allow just that).
set -euo pipefail
nm=$1 lib=$2
shift 2
bad=$("$nm" -g --defined-only "$lib" | awk 'NF == 3 { print $3 }' | sort -u |
  while read -r sym; do
    ok=0
    for p in "$@"; do [[ $sym == "$p"* ]] && { ok=1; break; }; done
    [ $ok -eq 1 ] || echo "$sym"
  done)
if [[ -n "$bad" ]]; then
  echo "$(basename "$lib"): global symbols outside the module's prefixes ($*):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(basename "$lib"): every global symbol has one of the prefixes $*"
