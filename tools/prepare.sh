#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages that are missing, then configures
# and builds a Release tree in ./build. With --program (run.sh): only what the program needs,
# and only the program with its program folder; otherwise (test.sh) also what the tests, the
# benchmark and the fuzz targets need, and all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=false
[ "${1:-}" = "--program" ] && program_only=true

# The fonts: fonts-liberation2 gives the faces with the widths of Arial, Times New Roman and
# Courier New that the program's labels and texts ask for, and the windows' 8-point caption face;
# fonts-dejavu-core the desktop's default face, which plot objects keep. The tests see these and
# no others (tests/support/fonts.conf). qt6-svg-dev draws the
# toolbars' pictures; libqt6svg6 is its library, and also holds the SVG image and icon plugins.
PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
          qtkeychain-qt6-dev
          libgl-dev fonts-dejavu-core fonts-liberation2)
# The tests' pseudo-terminals and virtual screen, and the fuzz targets' compiler.
TEST_PACKAGES=(socat xvfb xauth clang libclang-rt-dev llvm)
$program_only || PACKAGES+=("${TEST_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if $program_only; then
  # The program's target lays out its program folder (Macro, Data, Media, Controls) as well.
  cmake --build build --parallel "$(nproc)" --target tracewell
else
  cmake --build build --parallel "$(nproc)"
fi
