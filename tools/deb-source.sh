# Shared by the cross-builds' dependency scripts (sourced, not run): unpacking Debian's source
# packages and building each library once. The caller sets $deps (stamps, licences) and
# $sources (the unpacked packages) and defines build_LIBRARY for each library it builds.

# apt-get source needs deb-src entries: a sources file of our own for the system's own mirror.
enable_deb_src() {
  local list=/etc/apt/sources.list.d/satellites-deb-src.sources
  [ -e "$list" ] && return
  local system=/etc/apt/sources.list.d/debian.sources
  if [ -e "$system" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$system" >"$list"
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${list%.sources}.list"
  fi
  apt-get update -qq
}

# Unpacks Debian's source package NAME into $sources and prints the folder it made. The versions
# the sources lists offer are tried newest first: a mirror may lack the newest one's files.
fetch() {
  local name=$1 dir version
  dir=$(find "$sources" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
  if [ -z "$dir" ]; then
    enable_deb_src
    for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -rV); do
      (cd "$sources" && apt-get source -qq --only-source "$name=$version") >>"$sources/$name.log" 2>&1 && break
    done
    dir=$(find "$sources" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "error: could not fetch the source package $name (see $sources/$name.log)" >&2; return 1; }
  echo "$dir"
}

# Runs the build function of a library once, timing it; $2 is the Debian source package.
build() {
  local library=$1 package=$2
  [ -e "$deps/stamps/$library" ] && return
  local start=$SECONDS dir
  dir=$(fetch "$package")
  echo "== $library from $(basename "$dir")"
  "build_$library" "$dir"
  echo "== $library: $((SECONDS - start)) s"
  touch "$deps/stamps/$library"
}

# Runs a library's build commands ("$@") with their output in LOG, shown only when they fail.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "error: $* failed; the whole log: $log" >&2
    return 1
  fi
}
