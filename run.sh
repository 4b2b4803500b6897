#!/usr/bin/env bash
# Installs what is missing, builds, and runs the visualisation on the bundled data in data/.
# With a display it opens the window. Without one it runs under a virtual X server, saves a
# screenshot of the start view and one with a user selected, prints their paths and closes.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
tools/install-deps.sh
tools/build.sh satellites
exe="$root/build/bin/release/satellites"

if [ -n "${DISPLAY:-}" ]; then
  exec "$exe"
fi

shots="$root/shots"
mkdir -p "$shots"
# The program draws its first complete frame into a PNG and ends (--screenshot), under a virtual
# X server of its own (xvfb-run). The selected view is that of the first user with a system: ten
# or more queries on consecutive lines, as the program counts them.
user=$(awk -F, '!/^#/ && NF { n = ($1 == u) ? n + 1 : 1; u = $1; if (n == 10) { print u; exit } }' data/varo_data.csv)
[ -n "$user" ] || { echo "error: no user in data/varo_data.csv has ten queries in a row" >&2; exit 1; }
xvfb-run -a "$exe" --screenshot "$shots/start.png" >"$shots/stdout.txt" 2>"$shots/stderr.txt" ||
  { echo "error: the start view was not saved; see $shots/stderr.txt" >&2; exit 1; }
xvfb-run -a "$exe" --select "$user" --screenshot "$shots/selected.png" >>"$shots/stdout.txt" 2>>"$shots/stderr.txt" ||
  { echo "error: the selected view was not saved; see $shots/stderr.txt" >&2; exit 1; }
echo "$shots/start.png"
echo "$shots/selected.png"
