#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run the program.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev libx11-dev libxcb1-dev libfontconfig-dev
  libcurl4-openssl-dev curl
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils x11-apps xdotool xclip imagemagick
  poppler-utils fonts-dejavu-core fonts-liberation fonts-urw-base35
  fonts-noto-mono fonts-droid-fallback
  xdg-utils
  libcpp-httplib-dev zlib1g-dev libbrotli-dev nlohmann-json3-dev chromium
  dpkg-dev fakeroot lintian appstream desktop-file-utils linux-perf
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
