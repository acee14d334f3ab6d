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
    # The browser is Debian's: nothing may download one. npm trusts the system's certificate
    # authorities as well as its own (a site's proxy may present one of the site's).
    if [[ -z ${NODE_EXTRA_CA_CERTS:-} && -r /etc/ssl/certs/ca-certificates.crt ]]; then
        export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
    fi
    if ! log=$(PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm ci --no-audit --no-fund --ignore-scripts 2>&1); then
        # Without the registry there is no test client: said plainly, as a skip (77), not a pass.
        echo "run.sh: the test client (puppeteer-core) could not be installed from the npm registry:" >&2
        grep -m3 -E '^npm (ERR!|error) (code|errno|request)' <<<"$log" >&2 || tail -n 3 <<<"$log" >&2
        exit 77
    fi
fi
exec node test.mjs "$site" "$cli"
