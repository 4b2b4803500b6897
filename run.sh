#!/usr/bin/env bash
# Installs what is missing, builds, and runs the visualisation on the bundled data in data/.
# With a display it opens the window. Without one it runs under a virtual X server, saves a
# screenshot of the start view and one after clicking a system, prints their paths and closes.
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
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1200x24 -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fifo"
}
trap cleanup EXIT
read -r -t 20 display <"$fifo" || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

"$exe" >"$shots/stdout.txt" 2>"$shots/stderr.txt" &
app=$!
win=$(timeout 30 xdotool search --sync --pid "$app" 2>/dev/null | head -n 1) || true
[ -n "$win" ] || { echo "error: the window did not appear; see $shots/stderr.txt" >&2; exit 1; }

# Let the orbit camera settle at its start distance, then take the start view.
sleep 1.5
import -window "$win" "$shots/start.png"
# A press anywhere selects the system with the nearest sphere vertex; the middle of the
# window lies on the chain.
xdotool mousemove --window "$win" 385 542 click 1
sleep 1.5
import -window "$win" "$shots/selected.png"
xdotool windowfocus --sync "$win" key Escape
wait "$app"
app=""
echo "$shots/start.png"
echo "$shots/selected.png"
