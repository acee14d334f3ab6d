#!/usr/bin/env bash
# Builds the web edition's WebAssembly into build-web/ with Debian's emscripten:
#   build-web/paintcalc-cli.js        the headless tool for Node (one file, the .wasm inside)
#   build-web/paintcalc-cli           a launcher of it, for scripts that want an executable
#   build-web/core/paintcalc-core.js  the page's core, with paintcalc-core.wasm beside it; the site
#                                     (build-web/site) is made of them by web/site-src/assemble.sh
# Usage: web/build-core.sh [BUILD-FOLDER]   (default build-web, relative to the top folder)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-web}
cd "$top"
command -v emcmake >/dev/null || { echo "build-core: emscripten is not installed (apt install emscripten)" >&2; exit 1; }
# emcc finds Debian's acorn (its JavaScript parser) through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Optimised for size: the page's .wasm is a third smaller than at -O3 and takes less of the browser
# to compile and start; the presses give the same bytes. emcc turns the compiler's inliner off at
# -Os and -Oz (it adds -fno-inline-functions), which leaves every small accessor of the standard
# library a function of its own that the browser compiles on its first call; -finline-functions
# after it lets the inliner back in, at -Oz's small threshold (bench/README.md).
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -finline-functions -DNDEBUG" \
    "${launcher[@]}" >/dev/null
cmake --build "$out" -j2 --target paintcalc-cli paintcalc-core

printf '#!/bin/sh\nexec node "$(dirname "$0")/paintcalc-cli.js" "$@"\n' >"$out/paintcalc-cli"
chmod +x "$out/paintcalc-cli"

