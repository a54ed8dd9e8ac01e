#!/bin/bash
# Installs, with apt-get, the Debian packages the build and the tests need, and
# only those that are missing. Run as root (or with sudo) on Debian 12.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev            # Qt 6 Widgets and Qt Test, with the offscreen and xcb platforms
  libgl-dev               # Qt's CMake files look for OpenGL headers
  fonts-dejavu-core       # text in the window renders without boxes
  fonts-liberation        # Liberation Sans Narrow: each instruction line fits one row of the memo
  xvfb                    # real screens of each size for the message boxes' test,
  openbox x11-utils       # with a window manager that frames and places them (xprop: is it up)
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libmpfr-dev             # the power is checked against MPFR (tests only)
  rapidjson-dev           # reads mod.json files (header-only, also for the cross builds)
  chromium-headless-shell # the HTML report is rendered in a real browser (tests only)
  libpng-dev              # and its screenshot's pixels are read (tests only)
  python3-jsonschema      # the JSON report is validated against its schema (tests only)
  clang libclang-rt-14-dev  # libFuzzer and the sanitizer run-times for tests/fuzz/fuzz.sh
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
