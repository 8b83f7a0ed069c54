#!/usr/bin/env bash
# Cross-builds the four plug-in DLLs and the host programs with mingw-w64 and
# runs the hosts under wine64, headless, in a prefix inside the build folder.
#   run_windows_plugin_tests.sh SOURCE_ROOT BUILD_DIR
# Exits 77 (skipped) when the cross compiler or wine64 is not installed; under
# CI=true that fails instead, since a skip there hides a missing install step.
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

launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$source_root/cmake/ccache-launch"
    "-DCMAKE_C_COMPILER_LAUNCHER=$source_root/cmake/ccache-launch")
cmake -S "$source_root/tests/packages/windows" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WERROR=ON "${launcher[@]}" >"$build_dir.configure.log" 2>&1 \
    || { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" -j3

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Report Windows 10, so that manifested and unmanifested hosts see different versions.
"$wine" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
"$wine" wineboot -u >/dev/null 2>&1 || true

status=0
for host in plugin_wine_host plugin_wine_bare_host plugin_wine_no_translation_host; do
    echo "== $host"
    "$wine" "$build_dir/bin/$host.exe" || status=1
done
# wineserver outlives the last program by a few seconds; stop it now.
for server in "$(dirname "$wine")/wineserver" wineserver; do
    if command -v "$server" >/dev/null 2>&1; then "$server" -k >/dev/null 2>&1 || true; break; fi
done
exit $status
