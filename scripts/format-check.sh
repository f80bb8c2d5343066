#!/usr/bin/env bash
# Checks that the tracked C++ files (or the files given) are laid out as .clang-format
# says, that no folder of src/ includes a folder above it in the layer order, and that
# the folders and units of src/search include each other in no circle
# (scripts/include-cycles.sh). Prints each file that differs and exits 1 when there is
# one; changes nothing.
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

# The layers of src/, lowest first: a file includes only its own layer and those below.
layers=(platform core search viewer window app)
upward=0
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
    above=$(IFS='|'; echo "${layers[*]:i+1}")
    if git ls-files "src/${layers[i]}/*.cpp" "src/${layers[i]}/*.h" |
        xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($above)/"; then
        echo "format-check: the includes above reach from src/${layers[i]} into a higher layer" >&2
        upward=1
    fi
done

cycles=0
bash scripts/include-cycles.sh search || cycles=1

[ "$differ" -eq 0 ] && [ "$upward" -eq 0 ] && [ "$cycles" -eq 0 ]
