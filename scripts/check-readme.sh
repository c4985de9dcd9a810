#!/usr/bin/env bash
# Fails when the host program shown in README.md is not the text of examples/host/host.cpp, or when
# a line of its CMake snippet is missing from examples/host/CMakeLists.txt: CI builds and runs that
# host against the installed package, so the README shows a program that compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
# Prints the body of the first fenced block of the given language in README.md.
block() { awk -v lang="$1" '$0 == "```" lang {inside = 1; next} inside && $0 == "```" {exit} inside' README.md; }
status=0
if ! diff -u examples/host/host.cpp <(block cpp); then
  echo "README.md: its host program differs from examples/host/host.cpp" >&2
  status=1
fi
while IFS= read -r line; do
  [ -z "$line" ] && continue
  if ! grep -qxF -- "$line" examples/host/CMakeLists.txt; then
    echo "README.md: CMake line not in examples/host/CMakeLists.txt: $line" >&2
    status=1
  fi
done < <(block cmake)
[ "$(block cpp | wc -l)" -gt 0 ] || { echo "README.md: no host program found" >&2; status=1; }
exit $status
