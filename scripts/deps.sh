#!/usr/bin/env bash
# Installs the Debian packages that are missing for one of the two commands:
#   scripts/deps.sh run    what building and running the program needs (scripts/run.sh)
#   scripts/deps.sh test   that and everything the tests, the other builds and the packages need
#                          (scripts/test.sh)
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

# Building the Linux program (the `run` preset) and running it: the compiler, CMake and pkg-config; the
# libraries the program and its dialog's module link (Xlib, libX11-xcb with libxcb, libXext, Xft,
# FLTK, fontconfig, the Wayland client); FLTK's CMake files name its fluid tool, so CMake finds FLTK only
# with fluid installed; wayland-protocols holds the XML the Wayland glue is generated from
# (wayland-scanner comes with libwayland-dev); and a Japanese face for the settings dialog.
run_packages=(
  build-essential cmake pkg-config
  libx11-dev libx11-xcb-dev libxext-dev libxft-dev libfltk1.3-dev fluid libfontconfig-dev
  libwayland-dev wayland-protocols
  fonts-vlgothic
)

test_packages=(
  # The unit tests and the benchmarks; libpng for mirte-render, the X DAMAGE library for the X11 watchers.
  libgtest-dev libbenchmark-dev libpng-dev libxdamage-dev
  # The X11 cases: the server, input, screenshots, the desktop's opener for the dialog's link.
  xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick xdg-utils
  # The Windows build: MinGW-w64 (its posix thread model), GoogleTest's sources to build for it, Wine
  # (wine brings wine, wineboot and wineserver; wine64 runs the 64-bit programs).
  g++-mingw-w64-x86-64 googletest wine wine64
  # The Windows release: the MSI (wixl; msitools' msiinfo and msibuild), signing, the zip, the
  # icon's generator and the release's checks (a throwaway certificate, the zip's contents).
  wixl msitools osslsigncode zip unzip openssl python3
  # The fuzz targets: clang and its libFuzzer runtime.
  clang libclang-rt-14-dev
  # Installing and packaging: the .deb (dpkg-shlibdeps) and lintian, the RPM (rpmbuild), the checks
  # of the installed files, the saver hosts the installed program is tested in and strace to watch
  # its frame period there, and a second Japanese face (found by the dialog's fallback).
  dpkg-dev fakeroot lintian rpm libxml2-utils desktop-file-utils man-db procps xscreensaver xsecurelock
  strace fonts-ipaexfont-gothic
  # The Wayland cases in a headless sway: swaybg for its background, grim for screenshots (and the
  # desktop background), wtype for keys, swayidle; XWayland for the cases of X11 requests in a Wayland
  # session.
  sway swaybg grim wtype swayidle xwayland
  # The web page: Emscripten builds it (its optimiser runs on Node.js), Chromium headless tests it.
  emscripten nodejs chromium
)

case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh run|test (what scripts/run.sh, or scripts/test.sh, needs)" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "mirte needs these packages. Run as root:" >&2
  echo "  apt-get update && $cmd" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
