#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Torvane needs.
# Does nothing when all are present; without apt it lists what is missing and fails.
#   install-deps.sh [--fuzz]   --fuzz adds the compiler and runtimes of the fuzz targets
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache make clang-format
  libeigen3-dev libtbb-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev libocct-visualization-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# libFuzzer and the sanitizer runtimes come with clang; older versions cannot compile our C++20.
fuzz_packages=(clang-16 libclang-rt-16-dev)
[ "${1:-}" = "--fuzz" ] && packages+=("${fuzz_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
  echo "Torvane needs these packages, and this machine has no apt-get to install them:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
