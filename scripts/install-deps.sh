#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Idempotent:
# apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang clang-format-14 libclang-rt-14-dev pkg-config python3 git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libglu1-mesa-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev
  libprotobuf-dev protobuf-compiler
  libenet-dev libopus-dev
  libfreetype-dev fonts-wqy-microhei
  libstb-dev
  libvorbis-dev
  libpng-dev libjpeg-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
