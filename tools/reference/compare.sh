#!/usr/bin/env bash
# Compares two folders of reference renders file by file, bit for bit.
#   tools/reference/compare.sh BEFORE AFTER
set -uo pipefail
before="$1" after="$2"
total=0 differ=0
for file in "$before"/*.wav; do
  name="$(basename "$file")"
  total=$((total + 1))
  if ! cmp -s "$file" "$after/$name"; then
    differ=$((differ + 1))
    echo "differs: $name"
  fi
done
echo "$((total - differ)) of $total renders identical"
[ "$differ" -eq 0 ]
