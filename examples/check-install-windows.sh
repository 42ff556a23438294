#!/usr/bin/env bash
# The Windows counterpart of check-install.sh: installs the cross-built tree
# into a temporary prefix (the folder a user copies to a Windows machine),
# checks its files, cross-builds examples/consumer against it with
# find_package, and runs the consumer, varnok-cli and wexo from the prefix
# under Wine (wexo with the Lexorin stand-in of the build tree).
#   examples/check-install-windows.sh [BUILD_DIR]   (default: build-windows, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

echo "-- installing $build into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
sed "s|$prefix|<prefix>|" "$work/install.log" | grep -E 'Installing|Up-to-date' || true
for file in bin/varnok.dll bin/varnok-cli.exe bin/wexo.exe \
  lib/libvarnok.dll.a include/varnok/VarnokMgr.h share/varnok/unihan-17.0.bin; do
  test -f "$prefix/$file" || { echo "$file was not installed" >&2; exit 1; }
done

# Programs run as the tests do, through the toolchain's Wine wrapper.
wine64=$(sed -n 's/^NORVANE_WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(sed -n 's/^NORVANE_WINESERVER:FILEPATH=//p' "$build/CMakeCache.txt")
run() { sh cmake/toolchains/wine-run.sh "$wine64" "$wineserver" "$@"; }

echo "-- consumer with find_package(varnok CONFIG), cross-built"
cmake -S examples/consumer -B "$work/consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
# Windows finds a program's DLLs beside it.
cp "$work/consumer/consumer.exe" "$prefix/bin/"
run "$prefix/bin/consumer.exe" "$prefix/share/varnok/unihan-17.0.bin"

echo "-- installed varnok-cli.exe with its bundled database"
run "$prefix/bin/varnok-cli.exe" cid 1200
run "$prefix/bin/varnok-cli.exe" query U+4E00 >"$work/query.txt"
head -3 "$work/query.txt"

echo "-- installed wexo.exe, with the Lexorin stand-in from the build tree"
# The stand-in is never installed, where it would shadow a real Lexorin:
# the installed wexo.exe finds lexorin.dll as the product does, here through
# the PATH (WINEPATH under Wine) that leads to the build tree's stand-in.
if [ -e "$prefix/bin/lexorin.dll" ]; then
  echo "the Lexorin stand-in was installed" >&2
  exit 1
fi
standin="Z:$(cd "$build/bin" && pwd | tr / '\\')"
status=0
WINEPATH=$standin run "$prefix/bin/wexo.exe" -help </dev/null >"$work/wexo-usage.txt" || status=$?
[ "$status" -eq 1 ] || { echo "wexo.exe -help ended with status $status, expected 1" >&2; exit 1; }
grep -q $'^Usage ::\r$' "$work/wexo-usage.txt" || { echo "wexo.exe -help printed no usage text" >&2; exit 1; }
echo "-- Windows install check passed"
