#!/usr/bin/env bash
# The web edition's tests in Debian's headless Chromium: run.sh SITE_DIR [PAINTCALC_CLI]
# SITE_DIR is the built site (build-web/site); the native CLI (default build/paintcalc-cli) gives
# the outcomes the page must show. Installs the test client from package-lock.json when missing.
# PAINTCALC_WEB_TIMES=FILE: the speed figures (first result, presses) also go there as JSON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "${1:?usage: run.sh SITE_DIR [PAINTCALC_CLI]}" && pwd)"
cli="$(realpath "${2:-$here/../../build/paintcalc-cli}")"
[[ -x /usr/bin/chromium ]] || { echo "run.sh: /usr/bin/chromium is missing (apt install chromium)" >&2; exit 2; }
[[ -x "$cli" ]] || { echo "run.sh: $cli is missing (scripts/build paintcalc-cli)" >&2; exit 2; }
command -v pdftotext >/dev/null || { echo "run.sh: pdftotext is missing (apt install poppler-utils)" >&2; exit 2; }
cd "$here"
if [[ ! -d node_modules/puppeteer-core ]]; then
    # The browser is Debian's: nothing may download one.
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts >/dev/null
fi
exec node test.mjs "$site" "$cli"
