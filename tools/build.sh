#!/usr/bin/env bash
# Installs the dependencies and builds the VST3 plug-in (Release) into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"

build="${SKARNVEL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target SkarnvelVonde_VST3

bundle="$build/SkarnvelVonde_artefacts/Release/VST3/Skarnvel Vonde.vst3"
echo
echo "Built: $bundle"
echo "Install it for your user with:  mkdir -p ~/.vst3 && cp -r \"$bundle\" ~/.vst3/"
