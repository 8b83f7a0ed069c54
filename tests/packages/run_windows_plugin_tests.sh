#!/usr/bin/env bash
# Cross-builds the four plug-in DLLs and the host programs with mingw-w64 and
# runs the hosts under wine64, headless, in a prefix of this run's own inside
# the build folder.
#   run_windows_plugin_tests.sh SOURCE_ROOT BUILD_DIR
# Exits 77 (skipped) when the cross compiler or wine64 is not installed; under
# CI=true that fails instead, since a skip there hides a missing install step.
#
# Making a prefix takes wine most of a minute, so a clean one is made once per
# wine version in the user's cache folder (private, 0700) and each run copies
# it: the hosts write the registry, and two runs at once never share a
# writable prefix. A lock guards the making and the copying; the copy is made
# while the cross build runs.
set -euo pipefail
skip() {
    case "${CI:-}" in
        ""|0|false|False|FALSE) echo "skipped: $1"; exit 77 ;;
        *) echo "FAIL (CI=true, nothing may be skipped): $1"; exit 1 ;;
    esac
}
source_root="$1"
build_dir="$2"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null && ! command -v x86_64-w64-mingw32-g++-win32 >/dev/null \
    && ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
    skip "no mingw-w64 cross compiler (scripts/packages/test_plugins.txt)"
fi
wine=""
for candidate in wine64 /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then wine="$(command -v "$candidate")"; break; fi
done
if [[ -z "$wine" ]]; then
    skip "no wine64 (scripts/packages/test_plugins.txt)"
fi
wineserver="$(dirname "$wine")/wineserver"
command -v "$wineserver" >/dev/null 2>&1 || wineserver="$(command -v wineserver)"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
prefix="$build_dir/wineprefix"

# Debian's wine keeps each prefix's server sockets in a /tmp/wine-XXXXXX folder
# named in the prefix's "wineserver" file; once the server is gone both go.
forget_server_folder() {
    local named
    named="$(cat "$1/wineserver" 2>/dev/null || true)"
    [[ "$named" =~ ^wine-[A-Za-z0-9]+$ ]] && rm -rf "${TMPDIR:-/tmp}/$named"
    rm -f "$1/wineserver"
}

make_prefix() {
    WINEPREFIX="$1" "$wine" wineboot --init
    # Report Windows 10, so that manifested and unmanifested hosts see different versions.
    WINEPREFIX="$1" "$wine" reg add 'HKCU\Software\Wine' /v Version /d win10 /f
    # The registry is on disk only once the server has exited.
    WINEPREFIX="$1" "$wineserver" -w
    forget_server_folder "$1"
}

prepare_prefix() {
    rm -rf "$prefix"
    local cache="${XDG_CACHE_HOME:-${HOME:-}/.cache}/tavrin"
    if [[ -z "${XDG_CACHE_HOME:-}${HOME:-}" ]] || ! mkdir -p "$cache" 2>/dev/null || ! chmod 700 "$cache"; then
        make_prefix "$prefix"
        return
    fi
    # The wine build and the steps above decide what a prefix holds.
    local key template lock
    key="$("$wine" --version | tr -c 'A-Za-z0-9.~+-' '_')-$(stat -c %Y "$(readlink -f "$wine")")"
    key="$key-$(declare -f make_prefix forget_server_folder | md5sum | cut -c1-12)"
    template="$cache/wineprefix-$key"
    exec {lock}>"$cache/wineprefix.lock"
    flock -s "$lock"
    if [[ ! -d "$template" ]]; then
        # The lock is let go while it changes to exclusive, hence the second look.
        flock -x "$lock"
        if [[ ! -d "$template" ]]; then
            rm -rf "$cache"/wineprefix-*
            make_prefix "$template.making"
            mv -T "$template.making" "$template"
        fi
        flock -s "$lock"
    fi
    cp -a --reflink=auto "$template" "$prefix"
    exec {lock}>&-
}

# One server for the whole run, stopped at the end: it keeps the session that
# wineboot starts (some seconds of services) for every host, where it would
# otherwise start anew for each and outlive the last one by a few seconds.
stop_server() {
    WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" "$wineserver" -w >/dev/null 2>&1 || true
    forget_server_folder "$prefix"
}
start_session() {
    prepare_prefix
    WINEPREFIX="$prefix" "$wineserver" -p
    WINEPREFIX="$prefix" "$wine" wineboot
}

mkdir -p "$build_dir"
trap stop_server EXIT
start_session >"$build_dir.prefix.log" 2>&1 &
preparing=$!

launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$source_root/cmake/ccache-launch"
    "-DCMAKE_C_COMPILER_LAUNCHER=$source_root/cmake/ccache-launch")
built=0
if cmake -S "$source_root/tests/packages/windows" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WERROR=ON "${launcher[@]}" >"$build_dir.configure.log" 2>&1; then
    cmake --build "$build_dir" -j3 || built=1
else
    cat "$build_dir.configure.log"
    built=1
fi
if ! wait "$preparing"; then
    echo "the wine prefix could not be made:"
    cat "$build_dir.prefix.log"
    exit 1
fi
[[ $built == 0 ]] || exit 1

export WINEPREFIX="$prefix"
status=0
for host in plugin_wine_host plugin_wine_bare_host plugin_wine_no_translation_host; do
    echo "== $host"
    "$wine" "$build_dir/bin/$host.exe" || status=1
done
exit $status
