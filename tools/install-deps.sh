#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless run need, when any is missing.
# Quick when everything is there: it only asks dpkg.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libglfw3-dev libglew-dev libfreetype-dev libfontconfig-dev libpoco-dev libglu1-mesa-dev zlib1g-dev
  libpng-dev libx11-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  xvfb xauth xdotool imagemagick x11-utils x11-apps valgrind
  fonts-liberation2
  clang libclang-rt-14-dev llvm
  dpkg-dev debhelper help2man lintian desktop-file-utils appstream man-db git
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -qq || ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "error: could not install: ${missing[*]} (is the Debian package mirror reachable?)" >&2
  exit 1
fi
