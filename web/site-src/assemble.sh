#!/usr/bin/env bash
# Writes the page into SITE_DIR beside the core's paintcalc-core.js and .wasm (written there by
# web/build-core.sh): the page's files, the pictures, the icons and the service worker with the
# list of every file to keep for use without a network.
#   web/site-src/assemble.sh SITE_DIR
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$src/../.." && pwd)"
site="${1:?usage: assemble.sh SITE_DIR}"
mkdir -p "$site"
site="$(cd "$site" && pwd)"
# Nothing of an earlier build may linger beside the core's files: the worker's list below is made
# from what the folder holds, so a file the page no longer has would be kept offline for ever.
find "$site" -mindepth 1 -maxdepth 1 ! -name 'paintcalc-core.js' ! -name 'paintcalc-core.wasm' -exec rm -rf {} +
mkdir -p "$site/pictures" "$site/icons"
for f in index.html style.css manifest.webmanifest app.js calc.js core.js files.js form.js json.js \
    schedule.js store.js wasm.js; do
    install -m 644 "$src/$f" "$site/$f"
done
install -m 644 "$root"/resources/pictures/*.jpg "$site/pictures/"
install -m 644 "$root"/resources/icons/paintcalc-{32,64,128,256}.png "$root/resources/icons/paintcalc.svg" "$site/icons/"
for f in paintcalc-core.js paintcalc-core.wasm; do
    [[ -f "$site/$f" ]] || echo "assemble.sh: $site/$f is missing (web/build-core.sh writes it)" >&2
done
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
