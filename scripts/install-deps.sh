#!/usr/bin/env bash
# Installs from Debian every package that the build, the tests, the fixture tools
# and the benchmarks need, and the packages named as arguments (scripts/fuzz.sh
# asks for clang so). Quiet and quick when everything is present; runs apt-get
# update only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev
  libzip-dev libcurl4-openssl-dev
  libmad0-dev libvorbisidec-dev libogg-dev
  fonts-dejavu-core
  lame vorbis-tools sox ffmpeg madplay mpg123
  icecast2 zip imagemagick xvfb xdotool python3 iproute2
  libjpeg-turbo-progs netpbm unzip
  tzdata
  ccache
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
