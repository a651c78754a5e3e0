#!/usr/bin/env bash
# Bakes the fonts of data/data/fonts/ from the DejaVu fonts of fonts-dejavu-core.
# The same FreeType and fonts give the same bytes, so the committed files are
# exactly what this script writes.
#
#   tools/fontbake/bake_all.sh            rewrite data/data/fonts/
#   tools/fontbake/bake_all.sh --check    bake into a temporary folder and
#                                         compare with data/data/fonts/
# FONTBAKE=path/to/fontbake uses that binary instead of building one.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
sans=$dejavu/DejaVuSans.ttf
bold=$dejavu/DejaVuSans-Bold.ttf

check=0
if [[ ${1:-} == --check ]]; then check=1; fi

bin=${FONTBAKE:-}
if [[ -z $bin ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target fontbake >/dev/null
  bin=$top/build/release/tools/fontbake/fontbake
fi

out=$top/data/data/fonts
if (( check )); then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# format  name  font  size; every font holds the default set (Latin, Cyrillic,
# punctuation, the tooltip arrow U+27F6).
fonts=(
  "fnt smallwhite   $sans 14"
  "fnt mediumwhite  $sans 18"
  "fnt bigwhite     $sans 22"
  "fnt buttonfont   $bold 20"
  "fnt numberswhite $bold 24"
  "fnt hugewhite    $bold 26"
  "fnt menuheader   $bold 34"
  "fh  sans14       $sans 14"
  "fh  sans20       $sans 20"
  "fh  sansbold24   $bold 24"
)
for entry in "${fonts[@]}"; do
  read -r format name font size <<<"$entry"
  "$bin" "$format" --font "$font" --size "$size" --chars default --out "$out/$name"
done

if (( check )); then
  status=0
  for f in "$out"/*; do
    if ! cmp -s "$f" "$top/data/data/fonts/$(basename "$f")"; then
      echo "differs: data/data/fonts/$(basename "$f")"
      status=1
    fi
  done
  (( status == 0 )) && echo "data/data/fonts/ is up to date"
  exit $status
fi
