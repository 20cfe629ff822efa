#!/usr/bin/env bash
# The size and the peak memory of riverplume's pictures of large inputs,
# each bounded by the picture rather than by the input:
#   - a grid of a reach 2 km long and 200 m wide (120 x 40 nodes);
#   - a 1000 x 1000 TB2 grid, with a contour;
#   - a 3000 x 3000 TB2 grid whose neighbouring nodes change colour;
#   - a side view of a boundary file of 10,000,000 rows (the velocity and
#     pipe files of the warm round example run).
# The table gives each picture's bytes, the wall time and the peak resident
# set (GNU time). The inputs take about 700 MB of disk.
# Usage: picture_sizes.sh WORK_DIR [RIVERPLUME [JETPATH]]
# Defaults are the programs of build/. WORK_DIR is emptied and refilled.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: picture_sizes.sh WORK_DIR [RIVERPLUME [JETPATH]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1
riverplume=$(realpath "${2:-$root/build/riverplume/riverplume}")
jetpath=$(realpath "${3:-$root/build/jetpath/jetpath}")

rm -rf "$work"
mkdir -p "$work/run"
work=$(realpath "$work")

# tb2 FILE NX NY XSPAN YSPAN KIND: a TB2 table in scatgrd's layout.
tb2() {
  awk -v nx="$2" -v ny="$3" -v xs="$4" -v ys="$5" -v kind="$6" 'BEGIN {
    print "*this file can be read by GRQ"
    print nx " Nx"; for (i = 0; i < nx; i++) printf "%.9f\n", xs * i / (nx - 1)
    print ny " Ny"; for (j = 0; j < ny; j++) printf "%.9f\n", ys * j / (ny - 1)
    print nx * ny " Nx*Ny"
    for (j = 0; j < ny; j++) for (i = 0; i < nx; i++) {
      if (kind == "checker") v = ((i + j) % 2) * 3
      else v = 3 - ((i - nx / 2) ^ 2 + (j - ny / 2) ^ 2) / (nx * ny / 10) + 0.3 * sin(i * 0.7) * cos(j * 1.3)
      printf "%.9f\n", v
    }
  }' > "$1"
}
tb2 "$work/reach.tb2" 120 40 6562 656 smooth
tb2 "$work/grid1000.tb2" 1000 1000 1000 1000 smooth
tb2 "$work/checker3000.tb2" 3000 3000 3000 3000 checker
cp "$root/examples/warm_round.dck" "$work/run/"
(cd "$work/run" && "$jetpath" warm_round.dck > jetpath.txt)
awk 'BEGIN { for (k = 0; k < 10000000; k++) { x = k * 1e-4; y = 5 + 10 * (1 - exp(-x / 20));
  printf "%6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", x, y + 1, x, y, x, y - 1 } }' > "$work/run/jetpath.bou"

printf '%-36s %12s %9s %12s\n' "picture" "bytes" "wall s" "peak RSS kB"
measure() {
  local name=$1 svg=$2
  shift 2
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$riverplume" "$@" -o "$svg" > /dev/null
  read -r wall rss < "$work/time.txt"
  printf '%-36s %12s %9s %12s\n' "$name" "$(stat -c %s "$svg")" "$wall" "$rss"
}
measure "reach 2 km x 200 m (default aspect)" "$work/reach.svg" plot grid "$work/reach.tb2"
measure "1000 x 1000 grid, --level 2.5" "$work/grid1000.svg" plot grid "$work/grid1000.tb2" --level 2.5
measure "3000 x 3000 grid, alternating" "$work/checker3000.svg" plot grid "$work/checker3000.tb2" --level 1.5
measure "side view, 10^7 boundary rows" "$work/path.svg" plot path "$work/run"
