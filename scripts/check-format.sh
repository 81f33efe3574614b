#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format-14 makes of it under
# .clang-format, and names the files. Run scripts/check-format.sh --fix to rewrite them in place
# (twice: clang-format 14 settles some wrapped lines only on its second pass).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
format=${CLANG_FORMAT:-clang-format-14}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$format" -i
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$format" -i
    exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$format" --dry-run 2>&1 \
    | sed -n 's/^\([^:]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    echo "These files differ from $format's format (scripts/check-format.sh --fix rewrites them):"
    echo "$bad"
    exit 1
fi
echo "Format: ${#files[@]} files as $format writes them"
