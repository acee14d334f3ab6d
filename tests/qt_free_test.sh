#!/usr/bin/env bash
# Fails when a source or header of a Qt-free folder includes a Qt header (<QString>, <QtCore/...>,
# <qstring.h>, <qt6/...>), naming each such line.
#   tests/qt_free_test.sh SOURCE_DIR FOLDER...
set -euo pipefail
root=$1
shift
found=0
for folder in "$@"; do
    [[ -d $root/$folder ]] || continue
    while IFS= read -r hit; do
        echo "Qt in a Qt-free folder: ${hit#"$root"/}"
        found=1
    done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]|q[a-z]+\.h|qt6?/)' "$root/$folder" || true)
done
exit "$found"
