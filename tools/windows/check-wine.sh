#!/usr/bin/env bash
# Builds the Windows zip (./package-windows.sh --tests) and checks it under Wine, in a fresh Wine
# prefix and unzipped into a folder whose name is not ASCII:
#   - the unit tests, cross-built, run under Wine;
#   - the converter turns the fixtures in tests/windows/fixtures into tables byte for byte equal
#     to those of the Linux build (build/, made here when missing), from files and from a pipe,
#     from a tar.gz, a zip, bzip2, xz, zstd and a .gz compressed twice, and from GBK text,
#     into a new folder given with a drive letter and backslashes, and copies the font beside them;
#   - satellites.exe --screenshot under Xvfb, the start view and the --select view, compared
#     pixel by pixel with the Linux build's pictures of the same views (the count is reported;
#     the pictures must be of the same size and differ in no more than 0.1% of their pixels);
#   - on a screen 1000 pixels high, where Windows fits the window to the screen, the screenshot
#     is still 770 by 1085 and the Linux build's picture, at one and at two pixels per pixel;
#   - Control-C while the converter reads removes its half-written table and keeps the old ones;
#   - --data and --screenshot take Windows paths (drive letters, backslashes, names beyond ASCII);
#   - on a display without GLX (no OpenGL context to be had) satellites.exe ends with status 1
#     and says why.
# The pictures and tables are kept in build-windows/wine-check. Exit status 0 when all passed.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

./package-windows.sh --tests || exit 1
packages=(wine wine64 xvfb xauth imagemagick unzip zip bzip2 xz-utils zstd)
tools/apt-install-missing.sh "${packages[@]}" || exit 1
tools/build.sh satellites satellites-prepare >/dev/null || exit 1
linuxBin="$root/build/bin/release"

work="$root/build-windows/wine-check"
rm -rf "$work"
mkdir -p "$work"
zip=$(ls "$root"/build-windows/satellites-*-windows-x64.zip)
folder="$work/Données ü"
unzip -q "$zip" -d "$folder"
windowsBin=$(echo "$folder"/satellites-*/build/bin/release)

failures=0
result() {  # result NAME STATUS [DETAIL]
  if [ "$2" -eq 0 ]; then echo "PASS $1${3:+: $3}"; else echo "FAIL $1${3:+: $3}"; failures=$((failures + 1)); fi
}

# A private X server; its display number is chosen by Xvfb itself. Sets xDisplay. Its screen is
# 1280x1200x24 unless xvfbScreen says otherwise.
servers=()
startXvfb() {
  local displayFile
  displayFile=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "${xvfbScreen:-1280x1200x24}" "$@" 3>"$displayFile" >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    [ -s "$displayFile" ] && break
    sleep 0.1
  done
  xDisplay=":$(cat "$displayFile")"
  rm -f "$displayFile"
}
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; done' EXIT

# A fresh prefix for each display: Wine's desktop keeps the screen of the display it started on.
export WINEDEBUG=-all
# No .NET or HTML engine: the first start would offer to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
startWine() {  # startWine PREFIX DISPLAY
  export WINEPREFIX=$1 DISPLAY=$2
  local start=$SECONDS
  wineboot --init >/dev/null 2>&1
  echo "== fresh Wine prefix on display $DISPLAY: $((SECONDS - start)) s"
}
startXvfb
startWine "$work/prefix" "$xDisplay"

echo "== unit tests under Wine"
start=$SECONDS
(cd "$root/build-windows/app/bin/release" && wine unit_tests.exe --gtest_brief=1) >"$work/unit_tests.log" 2>&1
status=$?
tail -n 3 "$work/unit_tests.log"
result "unit tests under Wine ($((SECONDS - start)) s)" $status "$(grep -c '^\[  FAILED  \]' "$work/unit_tests.log") failed lines"

echo "== converter: the fixtures' tables from both builds"
fixtures="$folder/fixtures"
cp -r tests/windows/fixtures "$fixtures"
cases=(
  "published:--queries queries.txt --checkouts checkouts.csv --catalogue catalogue.csv"
  "unsorted:--queries unsorted-a.csv unsorted-b.csv --min-queries 5"
  "selected:--queries queries.txt --min-queries 10 --max-users 1 --checkouts checkouts.csv --catalogue catalogue.csv"
  "piped:--queries - --checkouts checkouts.csv --catalogue catalogue.csv"
  "nested:--queries queries.txt"
  "tar.gz:--queries published.tar.gz --min-queries 5"
  "zip:--queries portal.zip --min-queries 5"
  "bzip2:--queries queries.bz2"
  "xz:--queries queries.xz"
  "zstd:--queries queries.zst"
  "gzip-twice:--queries twice.gz"
  "gbk:--queries gbk.tsv --encoding gbk"
)
# The archives as logs are published, of the same fixtures (the unsorted case's two files as the
# members), and a log in GBK, read through the Windows code page.
(cd "$fixtures" && echo "About these logs." >README.txt && gzip -k unsorted-a.csv unsorted-b.csv &&
  tar -czf published.tar.gz README.txt unsorted-a.csv.gz unsorted-b.csv.gz &&
  zip -q portal.zip README.txt unsorted-a.csv unsorted-b.csv && bzip2 -kc queries.txt >queries.bz2 &&
  xz -kc queries.txt >queries.xz && zstd -qc queries.txt >queries.zst && gzip -c queries.txt | gzip -c >twice.gz &&
  printf 'AnonID\tQuery\tQueryTime\n1\t\xb1\xb1\xbe\xa9\xcc\xec\xc6\xf8\t2006-03-01 07:17:12\n2\t\xd6\xd0\xb9\xfa\t2006-03-02 08:00:00\n' >gbk.tsv) ||
  result "converter: archives made" 1
# piped: the queries gzipped on standard input (binary mode, the pipe's copy read again);
# nested: --out with a drive letter, backslashes and three missing folders.
feed() {
  if [ "$name" = piped ]; then gzip -c "$fixtures/queries.txt"; fi
}
for entry in "${cases[@]}"; do
  name=${entry%%:*}
  read -r -a args <<<"${entry#*:}"
  windowsOut="out-$name"
  windowsDir="$fixtures/out-$name"
  if [ "$name" = nested ]; then
    windowsOut="$(winepath -w "$fixtures")\\out-nested\\a\\b"
    windowsDir="$fixtures/out-nested/a/b"
  fi
  (cd "$fixtures" && feed | "$linuxBin/satellites-prepare" "${args[@]}" --out "$work/linux-$name") \
    >"$work/linux-$name.out" 2>"$work/linux-$name.err"
  linuxStatus=$?
  (cd "$fixtures" && feed | wine "$windowsBin/satellites-prepare.exe" "${args[@]}" --out "$windowsOut") \
    >"$work/windows-$name.out" 2>"$work/windows-$name.err"
  windowsStatus=$?
  same=0
  detail="status $linuxStatus and $windowsStatus"
  [ "$linuxStatus" -eq "$windowsStatus" ] || same=1
  # The font comes from each build's own data folder, found from the converter's path.
  for table in varo_data.csv tesk_data.csv courier_new.ttf; do
    if [ -e "$work/linux-$name/$table" ] || [ -e "$windowsDir/$table" ]; then
      if cmp -s "$work/linux-$name/$table" "$windowsDir/$table"; then
        detail+=", $table identical ($(stat -c %s "$windowsDir/$table") bytes)"
      else
        same=1
        detail+=", $table differs"
      fi
    fi
  done
  result "converter: $name" $same "$detail"
done

echo "== converter: interrupted while reading (Wine turns SIGINT into the console's Control-C)"
interrupted="$fixtures/interrupted"
mkdir -p "$interrupted"
printf 'old queries\n' >"$interrupted/varo_data.csv"
printf 'old checkouts\n' >"$interrupted/tesk_data.csv"
rm -f "$work/queries.fifo"
mkfifo "$work/queries.fifo"
# The log arrives and then stalls, so the run is still reading when Control-C comes.
(cat "$fixtures/queries.txt"; sleep 60) >"$work/queries.fifo" &
feeder=$!
wine "$windowsBin/satellites-prepare.exe" --queries "$work/queries.fifo" --out "$interrupted" --force \
  >"$work/interrupted.out" 2>"$work/interrupted.err" &
converter=$!
for _ in $(seq 100); do
  ls -a "$interrupted" | grep -q '\.partial-' && break
  sleep 0.1
done
kill -INT "$converter"
wait "$converter"
status=$?
kill "$feeder" 2>/dev/null
left=$(ls -A "$interrupted" | tr '\n' ' ')
# 58: the low byte of STATUS_CONTROL_C_EXIT, the status an interrupted console program ends with.
[ "$status" -eq 58 ] && [ "$left" = "tesk_data.csv varo_data.csv " ] &&
  [ "$(cat "$interrupted/varo_data.csv")" = "old queries" ]
result "converter: Control-C" $? "status $status, left in the folder: $left"

echo "== satellites.exe --screenshot under Xvfb"
# The first user with a system, as run.sh picks it.
user=$(awk -F, '!/^#/ && NF { n = ($1 == u) ? n + 1 : 1; u = $1; if (n == 10) { print u; exit } }' data/varo_data.csv)
for view in start select; do
  extra=()
  [ "$view" = select ] && extra=(--select "$user")
  "$linuxBin/satellites" "${extra[@]}" --screenshot "$work/linux-$view.png" >"$work/linux-$view.out" \
    2>"$work/linux-$view.err"
  linuxStatus=$?
  (cd "$work" && wine "$windowsBin/satellites.exe" "${extra[@]}" --screenshot "windows-$view.png") \
    >"$work/windows-$view.out" 2>"$work/windows-$view.err"
  windowsStatus=$?
  if [ "$linuxStatus" -ne 0 ] || [ "$windowsStatus" -ne 0 ] || [ ! -s "$work/windows-$view.png" ]; then
    result "screenshot: $view view" 1 "status $linuxStatus and $windowsStatus"
    continue
  fi
  sizes="$(identify -format '%wx%h' "$work/linux-$view.png") and $(identify -format '%wx%h' "$work/windows-$view.png")"
  differing=$(compare -metric AE "$work/linux-$view.png" "$work/windows-$view.png" "$work/difference-$view.png" 2>&1)
  ok=1
  [ "${sizes% and *}" = "${sizes#* and }" ] && [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 835 ] && ok=0
  # The same lines on standard output, which Windows ends with CR LF.
  tr -d '\r' <"$work/windows-$view.out" | cmp -s "$work/linux-$view.out" - || ok=1
  result "screenshot: $view view" $ok "$sizes, $differing differing pixels, $(grep -v '^\[notice' "$work/windows-$view.out" | tr -d '\r' | tr '\n' ' ')"
  # Reported, not failed: Wine sometimes faults in a thread of its own once the program has ended.
  grep -h '^wine: ' "$work/windows-$view.err" || true
done

echo "== satellites.exe --data and --screenshot with Windows paths (a drive letter, backslashes)"
dataFolder="Z:$(echo "$(dirname "$windowsBin")/../../data" | tr '/' '\\')"
(cd "$work" && wine "$windowsBin/satellites.exe" --data "$dataFolder" --screenshot 'C:\start ü.png') \
  >"$work/windows-paths.out" 2>"$work/windows-paths.err"
status=$?
shot="$WINEPREFIX/drive_c/start ü.png"
differing=$(compare -metric AE "$work/windows-start.png" "$shot" null: 2>&1)
[ "$status" -eq 0 ] && [ "$differing" = 0 ] && tr -d '\r' <"$work/windows-paths.out" | cmp -s "$work/linux-start.out" -
result "Windows paths" $? "status $status, $differing pixels differ from the start view"

echo "== satellites.exe --screenshot on a screen 1000 high (the window cut to fit it)"
xvfbScreen=1280x1000x24 startXvfb
startWine "$work/prefix-short" "$xDisplay"
for scale in 1 2; do
  "$linuxBin/satellites" --scale "$scale" --screenshot "$work/linux-scale-$scale.png" >/dev/null 2>&1
  linuxStatus=$?
  (cd "$work" && wine "$windowsBin/satellites.exe" --scale "$scale" --screenshot "windows-short-$scale.png") \
    >"$work/windows-short-$scale.out" 2>"$work/windows-short-$scale.err"
  status=$?
  size=$(identify -format '%wx%h' "$work/windows-short-$scale.png" 2>/dev/null)
  differing=$(compare -metric AE "$work/linux-scale-$scale.png" "$work/windows-short-$scale.png" null: 2>&1)
  pixels=$((770 * scale * 1085 * scale))
  [ "$linuxStatus" -eq 0 ] && [ "$status" -eq 0 ] && [ "$size" = "$((770 * scale))x$((1085 * scale))" ] &&
    [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le $((pixels / 1000)) ]
  result "screenshot on a short screen, scale $scale" $? "status $status, $size, $differing pixels differ from Linux's"
done

echo "== satellites.exe where no OpenGL context can be had (a display without GLX)"
startXvfb -extension GLX
startWine "$work/prefix-no-glx" "$xDisplay"
(cd "$work" && wine "$windowsBin/satellites.exe") >"$work/no-gl.out" 2>"$work/no-gl.err"
status=$?
grep -q "couldn't create window" "$work/no-gl.err"
result "no OpenGL context" $((status != 1 || $? != 0)) "status $status, $(tr '\n' ' ' <"$work/no-gl.err")"

echo "== $failures failed"
[ $failures -eq 0 ]
