#!/usr/bin/env bash
# Fails when the files of a source folder include each other in a circle: between its
# sub-folders, or between its units (a unit is a header with its .cpp and .inc files).
# Every include is resolved, quoted or angled, from the source root or relative to the
# including file, in tracked and new files alike. Prints each circle it finds.
#   scripts/include-cycles.sh [folder under src/ ...]     (default: search)
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
for top in "${@:-search}"; do
    edges=$(
        git ls-files --cached --others --exclude-standard -- "src/$top" | grep -E '\.(h|cpp|inc)$' | sort -u |
            while read -r file; do
                dir=$(dirname "$file")
                sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p' "$file" |
                    while read -r inc; do
                        for target in "src/$inc" "$dir/$inc"; do
                            target=$(realpath -m --relative-to=. "$target")
                            if [ -f "$target" ]; then
                                echo "$file $target"
                                break
                            fi
                        done
                    done
            done | awk -v top="src/$top/" '
                index($2, top) == 1 {
                    a = $1; b = $2
                    sub(/\.(h|cpp|inc)$/, "", a); sub(/\.(h|cpp|inc)$/, "", b)
                    if (a != b) print "unit", a, b
                    fa = a; fb = b
                    sub(/\/[^\/]*$/, "", fa); sub(/\/[^\/]*$/, "", fb)
                    if (fa != fb) print "folder", fa, fb
                }' | sort -u
    )
    for kind in folder unit; do
        pairs=$(awk -v k="$kind" '$1 == k { print $2, $3 }' <<<"$edges")
        [ -n "$pairs" ] || continue
        if ! loop=$(tsort <<<"$pairs" 2>&1 >/dev/null) || [ -n "$loop" ]; then
            echo "include-cycles: the ${kind}s of src/$top include each other in a circle:" >&2
            grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /' >&2
            status=1
        fi
    done
done
exit "$status"
