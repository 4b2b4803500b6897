#!/usr/bin/env bash
# Builds the Debian source and binary packages from the files git knows in this checkout, in a
# scratch copy under build-package/ so that the checkout stays clean, then checks them: lintian
# on both packages (an error fails), the installed desktop entry and AppStream metadata with
# their validators, and the manual pages with `man --warnings`.
# Results: build-package/satellites_<version>_<arch>.deb (and the source package beside it).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
out="$root/build-package"
src="$out/satellites"

tools/install-deps.sh
if ! dpkg-checkbuilddeps 2>/dev/null; then
  echo "Installing the package's build dependencies"
  apt-get build-dep -y -qq ./
fi

rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

# debhelper gives the build a home of its own; keep the compiler cache where it is.
if command -v ccache >/dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}
  export CCACHE_DIR
fi
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=2}
(cd "$src" && dpkg-buildpackage -us -uc)

changes=$(ls "$out"/satellites_*.changes)
echo "== lintian"
lintian --fail-on error --display-info "$changes"

echo "== installed files"
installed="$out/installed"
dpkg-deb -x "$out"/satellites_*.deb "$installed"
desktop-file-validate "$installed"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$installed"/usr/share/metainfo/*.metainfo.xml
for page in "$installed"/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "error: man --warnings on $(basename "$page"):" >&2
    echo "$warnings" >&2
    exit 1
  fi
  echo "$(basename "$page"): no warnings from man"
done
ls "$out"/satellites_*.deb
