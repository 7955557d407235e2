#!/usr/bin/env bash
# Renders the reference phrase through the built bundle for every excitation
# type, host rate, block size and channel count, with a state restore (and so
# a model rebuild) in the middle, into OUTDIR. Compare two such folders with
# compare.sh: a change that must not alter the sound leaves every file equal.
#   tools/reference/render-all.sh OUTDIR [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$1"
build="${2:-$here/../../build}"
bundle="$build/SkarnvelVonde_artefacts/Release/VST3/Skarnvel Vonde.vst3"
render="$build/tools/skarnvel_render"
mkdir -p "$out"
python3 "$here/make-phrase.py" "$out/phrase.mid"

for type in 1 2 3 4 5; do
  for rate in 44100 48000 88200 96000; do
    for block in 1 64 512; do
      for channels in 2 4; do
        echo "$type $rate $block $channels"
      done
    done
  done
done | xargs -P "${JOBS:-8}" -L 1 bash -c '
  "$0" --plugin "$1" --midi "$2/phrase.mid" --type "$3" --rate "$4" --block "$5" --channels "$6" \
       --tail 1.5 --restore-at 3.2 --out "$2/t$3-r$4-b$5-c$6.wav" > /dev/null' "$render" "$bundle" "$out"
ls "$out"/*.wav | wc -l
