#!/usr/bin/env bash
# Checks the browser build (build-web/site, made by package-web.sh) in headless Chromium against
# the desktop build (build/, made by test.sh) under Xvfb: counts, pictures pixel for pixel,
# presses, a drag, a double press, the user's tables through the file chooser, a table the page
# cannot read, a file the browser cannot read, a table too big for the page's memory, a million
# rows loading in steps that show their progress, ?select=, a page served without special headers,
# a browser without WEBGL_polygon_mode.
# With --update-baselines the browser's pictures become its new baselines (tests/web/).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -e build-web/site/satellites.wasm ] || { echo "error: no build-web/site: run ./package-web.sh first" >&2; exit 1; }
tools/apt-install-missing.sh chromium python3-websocket xvfb xdotool
tools/build.sh satellites satellites-data >/dev/null
work=$(mktemp -d /tmp/satellites-web-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
# Debian's python3, which has python3-websocket, whatever python3 comes first on the PATH.
tests/with-xvfb.sh /usr/bin/python3 tools/web/check_browser.py build-web/site build/bin/release "$work" \
  tests/web "$@"
echo "== browser checks: $((SECONDS - start)) s"
