#!/usr/bin/env bash
# The Windows counterpart of check-install.sh: installs the cross-built tree,
# stripped, into a temporary prefix whose folder names hold CJK characters
# and a space (the folder a user copies to a Windows machine), checks its
# files, cross-builds examples/consumer against it with find_package, with
# the README's compile line and with pkg-config, and runs the consumers,
# varnok-cli and wexo from the prefix under Wine.
#   examples/check-install-windows.sh [BUILD_DIR]   (default: build-windows, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-windows}" && pwd)
toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake
cxx=x86_64-w64-mingw32-g++-posix
objdump=x86_64-w64-mingw32-objdump

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/安装 dir/varnok"

echo "-- installing $build, stripped, into a temporary prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log"
sed "s|$prefix|<prefix>|" "$work/install.log" | grep -E 'Installing|Up-to-date' || true
for file in bin/varnok.dll bin/varnok-cli.exe bin/wexo.exe \
  lib/libvarnok.dll.a include/varnok/VarnokMgr.h share/varnok/unihan-17.0.bin; do
  test -f "$prefix/$file" || { echo "$file was not installed" >&2; exit 1; }
done
if [ -e "$prefix/bin/lexorin.dll" ]; then
  echo "the stand-in lexorin.dll was installed beside wexo.exe" >&2
  exit 1
fi
if "$objdump" -h "$prefix/bin/varnok-cli.exe" | grep -q '\.debug_'; then
  echo "varnok-cli.exe was installed with its debugging sections" >&2
  exit 1
fi
echo "   varnok-cli.exe: $(wc -c <"$prefix/bin/varnok-cli.exe") bytes stripped, $(wc -c <"$build/bin/varnok-cli.exe") built"

# Programs run as the tests do, through the toolchain's Wine wrapper.
wine64=$(sed -n 's/^NORVANE_WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(sed -n 's/^NORVANE_WINESERVER:FILEPATH=//p' "$build/CMakeCache.txt")
wine_run=$PWD/cmake/toolchains/wine-run.sh
run() { sh "$wine_run" "$wine64" "$wineserver" "$@"; }

# A consumer needs nothing beyond varnok.dll and the system's DLLs, so that
# it starts on a machine without the compiler's runtime.
check_imports() {
  local dlls
  dlls=$("$objdump" -p "$1" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
  if [ "$dlls" != "kernel32.dll msvcrt.dll varnok.dll " ]; then
    echo "$(basename "$1") needs $dlls; expected kernel32.dll msvcrt.dll varnok.dll only" >&2
    exit 1
  fi
}
# Windows finds a program's DLLs beside it. The consumer has no UTF-8
# manifest, so its narrow argument is in the ANSI code page: the database
# is named relative to its folder, in ASCII.
run_consumer() {
  check_imports "$1"
  cp "$1" "$prefix/bin/consumer.exe"
  (cd "$prefix/bin" && run ./consumer.exe ../share/varnok/unihan-17.0.bin)
}

echo "-- consumer with find_package(varnok CONFIG), cross-built"
cmake -S examples/consumer -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
run_consumer "$work/consumer/consumer.exe"

echo "-- consumer with the README's compile line (static runtime)"
"$cxx" -std=c++17 -O2 examples/consumer/main.cpp -I"$prefix/include" \
  "$prefix/lib/libvarnok.dll.a" -static -o "$work/consumer-direct.exe"
run_consumer "$work/consumer-direct.exe"

echo "-- consumer with pkg-config (static runtime)"
flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config --cflags --libs varnok)
# pkg-config escapes the blank and the other bytes of the prefix that are not
# ASCII with backslashes: eval takes them back, keeping each flag whole.
eval "set -- $flags"
echo "   pkg-config varnok: $(printf '%s ' "$@" | sed "s|$prefix|<prefix>|g")"
"$cxx" -std=c++17 -O2 examples/consumer/main.cpp "$@" -static -o "$work/consumer-pc.exe"
run_consumer "$work/consumer-pc.exe"

echo "-- installed varnok-cli.exe with its bundled database, in a folder named in CJK"
run "$prefix/bin/varnok-cli.exe" cid 1200
run "$prefix/bin/varnok-cli.exe" query U+4E00 >"$work/query.txt"
head -3 "$work/query.txt"
run "$prefix/bin/varnok-cli.exe" --help >"$work/help.txt"
grep -q '安装 dir\\varnok\\share\\varnok\\unihan-17.0.bin' "$work/help.txt" ||
  { echo "varnok-cli.exe --help names another default database:" >&2; grep -- --db "$work/help.txt" >&2; exit 1; }

echo "-- installed wexo.exe with the Lexorin stand-in of the build tree"
# The stand-in is not installed; Wine's search path (WINEPATH) finds it.
status=0
WINEPATH="Z:${build//\//\\}\\bin" run "$prefix/bin/wexo.exe" -help </dev/null \
  >"$work/wexo-usage.txt" || status=$?
[ "$status" -eq 1 ] || { echo "wexo.exe -help ended with status $status, expected 1" >&2; exit 1; }
grep -q $'^Usage ::\r$' "$work/wexo-usage.txt" || { echo "wexo.exe -help printed no usage text" >&2; exit 1; }
echo "-- Windows install check passed"
