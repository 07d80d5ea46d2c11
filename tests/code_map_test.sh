#!/usr/bin/env bash
# CODE-MAP.md names every source file of the tree, and every file it names
# exists: a new, moved or removed file that the map does not follow fails here.
set -u
root=$1
map="$root/CODE-MAP.md"
[ -f "$map" ] || { echo "FAIL: no CODE-MAP.md"; exit 1; }
status=0
listed=$(sed -n 's/^- `\([^`]*\)`: .*/\1/p' "$map" | sort)
present=$(cd "$root" && find . -type d \( -name 'build*' -o -name '.*' \) ! -name . -prune -o \
    -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' -o -name CMakeLists.txt \) \
    -print | sed 's|^\./||' | sort)
while IFS= read -r file; do
    [ -n "$file" ] && { echo "FAIL: $file is not in CODE-MAP.md"; status=1; }
done < <(comm -13 <(printf '%s\n' "$listed") <(printf '%s\n' "$present"))
while IFS= read -r file; do
    [ -n "$file" ] && { echo "FAIL: CODE-MAP.md names $file, which is not there"; status=1; }
done < <(comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$present"))
[ "$status" = 0 ] && echo "PASS: CODE-MAP.md names the $(wc -l <<<"$present") source files"
exit "$status"
