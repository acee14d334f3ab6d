#!/usr/bin/env bash
# Writes the page into SITE_DIR from its sources here and the core that web/build-core.sh wrote
# into CORE_DIR (paintcalc-core.js and .wasm): the page's script and modules, the core's .wasm, the
# pictures, the icons and the service worker with the list of every file to keep for use without
# a network.
#   web/site-src/assemble.sh CORE_DIR SITE_DIR
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$src/../.." && pwd)"
core="${1:?usage: assemble.sh CORE_DIR SITE_DIR}"
site="${2:?usage: assemble.sh CORE_DIR SITE_DIR}"
for f in paintcalc-core.js paintcalc-core.wasm; do
    [[ -f "$core/$f" ]] || { echo "assemble.sh: $core/$f is missing (web/build-core.sh writes it)" >&2; exit 1; }
done
command -v esbuild >/dev/null || { echo "assemble.sh: esbuild is not installed (apt install esbuild)" >&2; exit 1; }
mkdir -p "$site"
site="$(cd "$site" && pwd)"
# Nothing of an earlier build may linger: the worker's list below is made from what the folder
# holds, so a file the page no longer has would be kept offline for ever.
find "$site" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
mkdir -p "$site/pictures" "$site/icons"
for f in index.html style.css manifest.webmanifest files.js form.js json.js schedule.js store.js; do
    install -m 644 "$src/$f" "$site/$f"
done
install -m 644 "$core/paintcalc-core.wasm" "$site/"
# The first view (app.js and what it imports: the core's loader, the calculator's form) goes out
# as one classic script that the page runs the moment it arrives, and that starts compiling the
# .wasm then: as six modules it started later and gave the first result later (bench/README.md).
# The schedule's modules, loaded when first wanted, stay modules beside it.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$src"/*.js "$core/paintcalc-core.js" "$stage/"
# Run from the stage, so that the script names its parts by their own names, not by the stage's
# random folder: the same sources give the same bytes (and the worker the same version).
(cd "$stage" && esbuild app.js --bundle --format=iife --banner:js='"use strict";' \
    --external:./schedule.js --external:./store.js --log-override:empty-import-meta=silent \
    --log-level=warning --outfile="$site/app.js")
install -m 644 "$root"/resources/pictures/*.jpg "$site/pictures/"
install -m 644 "$root"/resources/icons/paintcalc-{32,64,128,256}.png "$root/resources/icons/paintcalc.svg" "$site/icons/"
# The list: every file but the worker itself, "./" standing for index.html.
cd "$site"
files=$(find . -type f ! -name sw.js ! -name '*.map' | sed 's|^\./||' | LC_ALL=C sort)
version=$(cat $files | sha256sum | cut -c1-16)
list=$(printf '%s\n' "./" $files | python3 -c 'import json,sys; print(json.dumps([l for l in sys.stdin.read().split() if l]))')
python3 - "$src/sw.js" "$site/sw.js" "$version" "$list" <<'PY'
import sys
src, out, version, files = sys.argv[1:]
text = open(src, encoding='utf-8').read().replace("'__VERSION__'", repr(version)).replace('__FILES__', files)
open(out, 'w', encoding='utf-8').write(text)
PY

# What a browser downloads, compressed as a server sends it (gzip -9): the whole site stays under
# 1.5 MB.
site_bytes=0
while IFS= read -r -d '' f; do
    site_bytes=$((site_bytes + $(gzip -9c "$f" | wc -c)))
done < <(find "$site" -type f -print0)
echo "assemble.sh: $site is $((site_bytes / 1024)) KiB compressed (gzip -9)"
if ((site_bytes > 1536 * 1024)); then
    echo "assemble.sh: the site is larger than 1.5 MB compressed" >&2
    exit 1
fi
