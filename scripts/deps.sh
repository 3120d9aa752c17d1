#!/usr/bin/env bash
# Makes sure the Debian packages Throngway builds and tests with are installed.
# As root it installs what is missing with apt-get; otherwise it prints the one line to run.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libstb-dev
  nlohmann-json3-dev libcpp-httplib-dev libcli11-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils fonts-dejavu-core
  python3-matplotlib
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Throngway needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
