#!/usr/bin/env bash
# Installs, with apt-get only, everything the build, the tests and the window need.
# Idempotent: a second run installs nothing new.
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libmpg123-dev
  libpng-dev libfreetype-dev fonts-dejavu-core
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libespeak-ng-dev espeak-ng-data
  libmp3lame-dev
  libharfbuzz-dev fonts-noto-core fonts-noto-cjk tesseract-ocr tesseract-ocr-eng
  libtinyxml2-dev nlohmann-json3-dev
  xvfb xauth xdotool clang-format
  emscripten chromium chromium-driver python3-selenium
  clang libclang-rt-14-dev
  time bc
  lintian desktop-file-utils dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
else
  # Everything is there already; refresh the package lists when we can, but an offline
  # machine with a complete install still builds.
  $sudo_cmd apt-get update >/dev/null 2>&1 || echo "setup: apt-get update failed; packages already installed, going on" >&2
fi
