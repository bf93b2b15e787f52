#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin); arguments go to the
# build, for instance --target import_bench to build one program only.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# ccache, when present, lets rebuilds in other checkouts of the tree reuse compiled units.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  # Debug info names the build folder; other checkouts share the cache only if it is not hashed.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" "$@"
