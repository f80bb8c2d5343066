#!/usr/bin/env bash
# Checks that the tracked C++ files (or the files given) are laid out as .clang-format
# says, and that the includes of src/ keep its layer order. Prints
# each file that differs and exits 1 when there is one; changes nothing.
# To reformat a file: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
    echo "format-check: $CLANG_FORMAT not found (apt-get install clang-format)" >&2
    exit 2
fi

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

differ=0
for f in "${files[@]}"; do
    if ! "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f"; then
        echo "$f"
        differ=1
    fi
done
if [ "$differ" -ne 0 ]; then
    echo "format-check: the files above differ from .clang-format (clang-format -i <file> fixes one)" >&2
fi

# The layers of src/ and the folders inside each: every include, resolved as the compiler
# would, reaches only down or sideways without a circle (scripts/layer-check.py).
layers=0
python3 scripts/layer-check.py || layers=1

[ "$differ" -eq 0 ] && [ "$layers" -eq 0 ]
