#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  zlib1g-dev qt6-base-dev libqt6opengl6-dev libgl-dev libglx-dev libgl1-mesa-dri
  libespeak-ng-dev espeak-ng-data xvfb xauth fonts-dejavu-core cmake g++ clang
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  qt6-svg-dev chromium
  dpkg-dev file lintian desktop-file-utils shared-mime-info appstream
  libisal-dev parallel pkg-config libsimdjson-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
