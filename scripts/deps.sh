#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zelvix need.
# Safe to run again: it installs only what is missing and is quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6openglwidgets6
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libjpeg-dev libgif-dev libeigen3-dev libspectra-dev libboost-math-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3-numpy python3-scipy
  xvfb xauth fonts-liberation poppler-utils openbox libxcb1-dev
  xdg-utils
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg  # AVI writer and player
  python3-pymatgen python3-skimage gnuplot-nox python3-rdkit
  libreoffice-calc-nogui  # Data > Editing by Excel, and bench/compare_calc.py
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
