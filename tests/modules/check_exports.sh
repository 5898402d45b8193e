#!/usr/bin/env bash
# check_exports.sh LIBRARY EXPECTED-LIST: the library's defined dynamic symbols (other than the
# linker's own) are exactly the names in the list.
set -euo pipefail
lib="$1"; list="$2"
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort -u)
expected=$(grep -v '^#' "$list" | sed '/^$/d' | sort -u)
if [ "$actual" != "$expected" ]; then
  echo "exports of $lib differ from $list:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$(echo "$actual" | wc -l) entry points, as expected"
