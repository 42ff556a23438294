#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, builds examples/consumer
# against it with find_package and with pkg-config, and runs both, the
# installed varnok-cli with its bundled database, and the installed wexo
# with the Lexorin stand-in of the build tree.
#   examples/check-install.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

echo "-- installing $build into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
sed "s|$prefix|<prefix>|" "$work/install.log" | grep -E 'Installing|Up-to-date' || true

libdir=$(dirname "$(find "$prefix" -name 'libvarnok.so.1' -print -quit)")
test -n "$libdir" || { echo "libvarnok.so.1 was not installed" >&2; exit 1; }
soname=$(objdump -p "$libdir/libvarnok.so.1" | awk '/SONAME/ {print $2}')
echo "-- soname: $soname"
test "$soname" = libvarnok.so.1
test -L "$libdir/libvarnok.so" && test -f "$libdir/libvarnok.so.1.4.0"
test -f "$prefix/include/varnok/VarnokMgr.h"
database=$prefix/share/varnok/unihan-17.0.bin
test -f "$database"

echo "-- consumer with find_package(varnok CONFIG)"
cmake -S examples/consumer -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer" "$database"

echo "-- consumer with pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
echo "   pkg-config varnok: version $(pkg-config --modversion varnok)," \
  "flags $(pkg-config --cflags --libs varnok | sed "s|$prefix|<prefix>|g")"
# shellcheck disable=SC2046  # the flags are meant to split
c++ -std=c++17 -o "$work/consumer-pc" examples/consumer/main.cpp $(pkg-config --cflags --libs varnok) \
  -Wl,-rpath,"$(pkg-config --variable=libdir varnok)"
"$work/consumer-pc" "$database"

echo "-- installed varnok-cli with its bundled database"
"$prefix/bin/varnok-cli" cid 1200
# No --db: the tool must find its database relative to its installed location,
# also once the installed tree has been moved.
mv "$prefix" "$work/moved"
prefix=$work/moved
"$prefix/bin/varnok-cli" query U+4E00 >"$work/query.txt"
head -3 "$work/query.txt"
echo "-- installed wexo, with the Lexorin stand-in from the build tree"
# The stand-in is never installed, where it would shadow a real Lexorin: the
# installed wexo finds the library as the product does, through the loader's
# search path, which here leads to the stand-in in the build tree.
if [ -n "$(find "$prefix" -name 'liblexorin*' -print -quit)" ]; then
  echo "the Lexorin stand-in was installed" >&2
  exit 1
fi
standin=$(cd "$build/lib" && pwd)
wexo() { LD_LIBRARY_PATH=$standin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$prefix/bin/wexo" "$@"; }
# The usage text ends with status 1 and waits for no key.
status=0
wexo -help </dev/null >"$work/wexo-usage.txt" || status=$?
[ "$status" -eq 1 ] || { echo "wexo -help ended with status $status, expected 1" >&2; exit 1; }
grep -q "^Usage ::$" "$work/wexo-usage.txt" || { echo "wexo -help printed no usage text" >&2; exit 1; }
wexo -list </dev/null >"$work/wexo-list.txt"
head -2 "$work/wexo-list.txt"
echo "-- install check passed"
