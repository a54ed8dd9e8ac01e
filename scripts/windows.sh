#!/bin/bash
# Builds the Windows programs with mingw-w64 and tests them under wine: the
# Windows tests, then every corpus file through the Linux and the Windows
# command line, which must write the same bytes. Everything, the wine prefix
# included, stays under build/windows. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

packages=(
  g++-mingw-w64-x86-64-posix  # the cross compiler, with std::thread
  wine wine64                 # runs the Windows programs and tests
  googletest                  # GoogleTest's sources, built here for Windows
  rapidjson-dev               # header-only: reads mod.json files in the Windows build too
  unzip                       # lists the ZIP to check it
)
bash scripts/install-packages.sh "${packages[@]}"

jobs=$(nproc)
((jobs > 8)) && jobs=8
root=$PWD
out=$root/build/windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake

gtest=$out/googletest/install
if [[ ! -f $gtest/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S /usr/src/googletest -B "$out/googletest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest"
  cmake --build "$out/googletest/build" -j"$jobs"
  cmake --install "$out/googletest/build"
fi

cmake -S . -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQUILVEX_WERROR=ON -DGTest_DIR="$gtest/lib/cmake/GTest"
cmake --build "$out/build" -j"$jobs"
cli=$out/build/cli/quilvex-balancer-cli.exe

# Static: the program needs no DLL but the system's own.
dlls=$(x86_64-w64-mingw32-objdump -p "$cli" | sed -n 's/^\s*DLL Name: //p')
for dll in $dlls; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | advapi32.dll) ;;  # advapi32: files' security descriptors
    *) echo "$cli needs $dll" >&2; exit 1 ;;
  esac
done

# The Linux command line to compare with: the test build's, or one of its own.
linuxCli=$root/build/release/cli/quilvex-balancer-cli
if [[ ! -x $linuxCli ]]; then
  cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_BUILD_APP=OFF \
    -DQUILVEX_BUILD_TESTS=OFF
  cmake --build "$out/linux" -j"$jobs" --target quilvex-balancer-cli
  linuxCli=$out/linux/cli/quilvex-balancer-cli
fi

export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT
# One server for the whole script: the corpus comparison starts the program
# hundreds of times, and a server that leaves after three idle seconds can be
# leaving just as the next start connects, which then fails with wine's own
# exit status 1, one of the program's.
mkdir -p "$WINEPREFIX"  # the server runs in the prefix, which wineboot fills
wineserver -p
wine wineboot --init >/dev/null 2>&1

echo "== Windows tests under wine ($((SECONDS - started)) s in)"
wine "$out/build/tests/windows/windows_tests.exe"

echo "== The corpus through the Linux and the Windows command line ($((SECONDS - started)) s in)"
bash scripts/compare-corpus.sh "$out/corpus" -- "$linuxCli" -- wine "$cli"

echo "== A creature file behind a symbolic link ($((SECONDS - started)) s in)"
bash tests/windows/host_link_check.sh "$out/link-check" \
  "$root/../shared/corpus/kdmcser__eldorado-town/Content/config/eldorado/creatures/cerbery.json" \
  "$linuxCli" -- wine "$cli"

echo "== A creature file with a twin of another case ($((SECONDS - started)) s in)"
bash tests/windows/case_twin_check.sh "$out/case-twin" \
  "$root/../shared/corpus/kdmcser__eldorado-town/Content/config/eldorado/creatures/cerbery.json" \
  "$linuxCli" -- wine "$cli"

echo "== Permission bits under wine ($((SECONDS - started)) s in)"
bash tests/windows/wine_modes_check.sh "$out/wine-modes" \
  "$root/../shared/corpus/kdmcser__eldorado-town/Content/config/eldorado/creatures/cerbery.json" \
  -- wine "$cli"

# A few rounds only: CI's time is short. scripts/kill-windows.sh 120 ... runs the whole check.
echo "== Kills of the command line in a batch ($((SECONDS - started)) s in)"
bash scripts/kill-windows.sh 2 "$linuxCli" -- wine "$cli"

echo "== The ZIP for Windows ($((SECONDS - started)) s in)"
(cd "$out/build" && cpack >/dev/null)
zip=$out/build/quilvex-balancer-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
  "$out/build/CMakeCache.txt")-win64.zip
# The listing is read once and searched as a string: grep -q leaving a pipe
# early would kill unzip with SIGPIPE and, under pipefail, fail the check.
listing=$(unzip -Z1 "$zip")
echo "$listing"
if grep -qi '\.dll$' <<<"$listing"; then echo "$zip holds a DLL" >&2; exit 1; fi
for program in quilvex-balancer-cli quilvex-balancer; do
  grep -qx "[^/]*/$program\.exe" <<<"$listing" || { echo "no $program.exe in $zip" >&2; exit 1; }
done

echo "scripts/windows.sh took $((SECONDS - started)) s"
