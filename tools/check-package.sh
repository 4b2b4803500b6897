#!/usr/bin/env bash
# Checks the Debian package on fresh Debian 12 systems, as a user of it would meet it:
#   1. a minimal Debian 12 (debootstrap --variant=minbase) builds the package from a clean clone of
#      this repository's HEAD with nothing but the build dependencies the package declares;
#   2. a second, untouched minimal Debian 12 installs the built .deb with apt, which must bring
#      every run-time dependency itself; `satellites --version`, `man satellites`, the installed
#      program under xvfb-run with only --screenshot (its counts, its first frame saved as a PNG,
#      status 0);
#   3. `apt remove` and `apt purge` leave none of the package's files behind, and after autoremove
#      no file that came with the installation is left that no package owns.
# Needs root, debootstrap and the Debian mirror the host's apt uses. Takes a while: the build
# compiles the whole project without a compiler cache.
#
# Usage: tools/check-package.sh [WORKDIR]   (default /tmp/satellites-package-check)
# WORKDIR keeps the screenshot (installed.png), the .deb and base.tar, the pristine minimal
# system, which later runs reuse; delete it for a run from scratch. With CHECK_DEB=FILE the build
# is skipped and FILE is checked.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/satellites-package-check}
[ "$(id -u)" -eq 0 ] || { echo "error: run as root (debootstrap, chroot, mounts)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "error: debootstrap is not installed" >&2; exit 1; }

step() { echo; echo "== $*"; }

# The mirror the host's apt already reaches.
mirror=${MIRROR:-$(apt-get indextargets --format '$(REPO_URI)' 'Codename: bookworm' 2>/dev/null | head -n 1)}
[ -n "$mirror" ] || { echo "error: no Debian mirror found in the host's apt sources; set MIRROR" >&2; exit 1; }

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

mkdir -p "$work"
if [ ! -f "$work/base.tar" ]; then
  step "debootstrap --variant=minbase bookworm"
  rm -rf "$work/base"
  debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  tar -C "$work/base" -cf "$work/base.tar" .
  rm -rf "$work/base"
fi

# A fresh system from the pristine one, with the host's apt sources, name resolution and the
# kernel file systems a build and an X server need.
new_system() {
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"
  tar -C "$root" -xf "$work/base.tar"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  fi
  apt-config dump | grep -E '^Acquire::(http|https)::Proxy ' >"$root/etc/apt/apt.conf.d/90host-proxy" || true
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --bind /dev "$root/dev" && mounted+=("$root/dev")
  mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
  mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")
}

in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$*"
}

# 1. Build.
build_in_fresh_system() {
  local build="$work/build-root"
  step "building from a clean clone of $(git -C "$repo" rev-parse --short HEAD) in a fresh Debian 12"
  new_system "$build"
  git clone -q --no-checkout "$repo" "$build/src/satellites"
  git -C "$build/src/satellites" checkout -q "$(git -C "$repo" rev-parse HEAD)"
  in_root "$build" '
    apt-get update -qq
    echo "packages before the build dependencies: $(dpkg-query -W | wc -l)"
    cd /src/satellites
    apt-get build-dep -y -qq --no-install-recommends ./ >/tmp/build-dep.log 2>&1 || { tail -n 30 /tmp/build-dep.log; exit 1; }
    echo "packages with the build dependencies: $(dpkg-query -W | wc -l)"
    start=$(date +%s)
    DEB_BUILD_OPTIONS=parallel=2 dpkg-buildpackage -us -uc -b >/tmp/build.log 2>&1 || { tail -n 60 /tmp/build.log; exit 1; }
    grep -E "tests passed|tests failed" /tmp/build.log
    echo "dpkg-buildpackage -us -uc -b: $(( $(date +%s) - start )) s"
    ls /src/*.deb'
  rm -f "$work"/satellites_*.deb
  cp "$build"/src/satellites_*.deb "$work/"
  cleanup; mounted=()
  rm -rf "$build"
}
if [ -n "${CHECK_DEB:-}" ]; then
  if [ "$(realpath "$CHECK_DEB")" != "$(realpath -m "$work/$(basename "$CHECK_DEB")")" ]; then
    rm -f "$work"/satellites_*.deb
    cp "$CHECK_DEB" "$work/"
  fi
else
  build_in_fresh_system
fi
deb=$(basename "$work"/satellites_*.deb)

# 2. Install and run.
run="$work/run-root"
step "apt install ./$deb in an untouched Debian 12"
new_system "$run"
cp "$work/$deb" "$run/tmp/"
in_root "$run" "
  apt-get update -qq
  dpkg-query -W -f '\${Package}\n' | sort >/tmp/packages-before
  touch /tmp/stamp-before-install
  sleep 1
  apt-get install -y -qq --no-install-recommends ./tmp/$deb >/tmp/install.log 2>&1 || { tail -n 30 /tmp/install.log; exit 1; }
  dpkg-query -W -f '\${Package}\n' | sort >/tmp/packages-after
  echo \"apt brought \$(comm -13 /tmp/packages-before /tmp/packages-after | wc -l) packages with it\"
  dpkg-query -W -f '\${Package} \${Version} \${Status}\n' satellites
  dpkg-query -W -f 'Depends: \${Depends}\n' satellites"

step "satellites --version"
in_root "$run" 'cd / && satellites --version'

step "man satellites (with the tools to read it and to run the program: man-db, Xvfb)"
in_root "$run" '
  apt-get install -y -qq --no-install-recommends man-db xvfb xauth >/tmp/tools.log 2>&1 || { tail -n 30 /tmp/tools.log; exit 1; }
  MANWIDTH=80 man satellites >/tmp/man.txt
  head -n 24 /tmp/man.txt
  for page in satellites satellites-prepare; do
    warnings=$(MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man --warnings $page: $warnings"; exit 1; }
    echo "man --warnings $page: none"
  done'

step "the installed program under xvfb-run with only --screenshot: its counts, its first frame, its status"
in_root "$run" '
  cd /
  status=0
  xvfb-run -a satellites --screenshot /tmp/installed.png >/tmp/stdout.txt 2>/tmp/stderr.txt || status=$?
  echo "exit status: $status"
  echo "standard output without the reader notices:"
  grep -v "^\[notice" /tmp/stdout.txt
  echo "standard error: $(wc -l </tmp/stderr.txt) lines"
  cat /tmp/stderr.txt
  grep -qx "28 systems" /tmp/stdout.txt && grep -qx "400 pillars" /tmp/stdout.txt && [ "$status" -eq 0 ] &&
    [ -s /tmp/installed.png ]'
cp "$run/tmp/installed.png" "$work/installed.png"
echo "screenshot: $work/installed.png"

# 3. Remove.
step "apt remove, apt purge; then the test tools purged and apt autoremove --purge"
in_root "$run" '
  dpkg -L satellites | grep -vx "/\." | sort >/tmp/satellites-files
  # Paths of the package still on disk that no installed package owns.
  left_behind() {
    while read -r f; do
      if { [ -e "$f" ] || [ -L "$f" ]; } && ! dpkg -S "$f" >/dev/null 2>&1; then echo "$f"; fi
    done </tmp/satellites-files
  }
  apt-get remove -y -qq satellites >/dev/null
  left=$(left_behind)
  echo "paths of the package left after remove: $(printf "%s" "$left" | grep -c . || true)"
  [ -z "$left" ] || { echo "$left"; exit 1; }
  echo "dpkg after remove: $(dpkg-query -W -f "\${Status}" satellites 2>&1 || true)"
  # With no configuration files, remove already forgets the package; purge then has nothing to do.
  if dpkg-query -W satellites >/dev/null 2>&1; then apt-get purge -y -qq satellites >/dev/null; fi
  echo "dpkg after purge: $(dpkg-query -W -f "\${Status}" satellites 2>&1 || true)"
  left=$(left_behind)
  echo "paths of the package left after purge: $(printf "%s" "$left" | grep -c . || true)"
  [ -z "$left" ] || { echo "$left"; exit 1; }
  apt-get purge -y -qq man-db xvfb xauth >/dev/null
  apt-get autoremove --purge -y -qq >/dev/null
  dpkg-query -W -f "\${Package}\n" | sort >/tmp/packages-end
  echo "packages beyond the untouched system: $(comm -13 /tmp/packages-before /tmp/packages-end | tr "\n" " ")"
  # dpkg lists some files under /bin, /sbin or /lib, which lead into /usr on this system.
  cat /var/lib/dpkg/info/*.list | sed -E "p; s#^/(bin|sbin|lib|lib64)/#/usr/\1/#" | sort -u >/tmp/owned
  find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /root -o -path /run \
         -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \) -prune \
       -o -cnewer /tmp/stamp-before-install ! -type d -print | sort >/tmp/new-files
  unowned=$(comm -23 /tmp/new-files /tmp/owned)
  echo "files changed since the install that no package owns: $(printf "%s" "$unowned" | grep -c . || true)"
  [ -z "$unowned" ] || echo "$unowned"'
echo
echo "check-package: all steps passed"
