#!/usr/bin/env bash
# Installs the Debian packages Velto needs (only those missing), then
# configures and builds everything into build/. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-psql libqt6sql6-sqlite qt6-charts-dev qt6-serialport-dev
  qt6-multimedia-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev
  libxlsxwriter-dev libfreexl-dev libminizip-dev libquazip1-qt6-dev libzint-dev libsimpleini-dev
  libsodium-dev libpq-dev libcups2-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth poppler-utils python3-xlrd
  postgresql postgresql-contrib sqlite3 fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ccache keyed on paths relative to the checkout, so another clone of the
# repository reuses what this one compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "$(nproc)"
