#!/usr/bin/env bash
# Formats the C and C++ files changed against a base revision (default: HEAD) with the
# project's .clang-format; `--check` only reports them. Hand-aligned tables stay as they
# are: wrap them in `// clang-format off` / `// clang-format on` before formatting a file
# that holds one. Generated tables and golden files are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
base=${1:-HEAD}
mapfile -t files < <( { git diff --name-only --diff-filter=AM "$base"; git ls-files --others --exclude-standard; } |
  grep -E '\.(c|cpp|h)$' | grep -vE '/golden/|/regressions/|/tables/' | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "format: nothing changed"; exit 0; }
if [ $check -eq 1 ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
