#!/bin/sh
# wine-run.sh WINE64 WINESERVER PROGRAM [ARGUMENT...]
#
# Runs a Windows program under Wine for CMake and CTest (the cross-compiling
# emulator of the mingw-w64 toolchain), with Wine's own diagnostics silenced.
#
# Wine starts a wineserver on first use, and the first program of a server
# also starts Wine's background processes (services, devices, desktop). All of
# them inherit that program's standard streams and live until the server ends,
# a few seconds after its last program. CTest and test discovery wait until
# every holder of a program's output pipe has closed it, so each test would
# wait for them (seconds per test, or a discovery timeout). So the server is
# started here, detached from our streams, and its background processes by a
# do-nothing program that is detached too; the server lingers a few seconds
# so that the next test reuses it, then ends by itself. The lock keeps two
# runs that start at once (a parallel build) from both doing this.
wine64=$1
wineserver=$2
shift 2
WINEDEBUG=-all
export WINEDEBUG

# The server and the background processes must not inherit the lock's
# descriptor either, or they would hold the lock for their whole life.
start_server() {
    if "$wineserver" -p10 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
    fi
}

if command -v flock >/dev/null 2>&1; then
    lock="${TMPDIR:-/tmp}/wine-run-$(id -u).lock"
    (flock 9 && start_server) 9>"$lock"
else
    start_server
fi
exec "$wine64" "$@"
