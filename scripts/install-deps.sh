#!/bin/bash
# Installs, with apt-get, the Debian packages the build and the tests need, and
# only those that are missing. Run as root (or with sudo) on Debian 12.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev            # Qt 6 Widgets and Qt Test, with the offscreen and xcb platforms
  libgl-dev               # Qt's CMake files look for OpenGL headers
  fonts-dejavu-core       # text in the window renders without boxes
  libgtest-dev libgmock-dev
  libbenchmark-dev
  clang libclang-rt-14-dev  # libFuzzer and the sanitizer run-times for tests/fuzz/fuzz.sh
)

missing=()
for package in "${packages[@]}"; do
  [[ $package == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
