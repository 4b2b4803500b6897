#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless run need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libglfw3-dev libglew-dev libfreetype-dev libfontconfig-dev libpoco-dev libglu1-mesa-dev zlib1g-dev
  libpng-dev libx11-dev libgl1-mesa-dri libarchive-dev
  zip unzip bzip2 xz-utils zstd
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  xvfb xauth xdotool imagemagick x11-utils x11-apps valgrind time
  fonts-liberation2
  clang libclang-rt-14-dev llvm
  dpkg-dev debhelper help2man lintian desktop-file-utils appstream man-db git
)

exec "$(dirname "$0")/apt-install-missing.sh" --no-install-recommends "${packages[@]}"
