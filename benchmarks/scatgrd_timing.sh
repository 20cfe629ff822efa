#!/usr/bin/env bash
# Times the whole scatgrd program on survey-like sample files of 1e3 to 1e6
# samples (X 0..1500, Y -300..300, Z 0..20, C 0..4): 2D data on a 300 x 100
# grid, 3D data on the default grid and on 60 x 20 x 40. Prints a table of
# wall-clock seconds and peak memory (maximum resident set) per run, and the
# machine it ran on. The phases (reading alone, the tree's build, the grid
# through the tree and through the full scan) are timed by
# build/benchmarks/scatgrd_bench.
#
# Usage: benchmarks/scatgrd_timing.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
exe="$(pwd)/${1:-build}/scatgrd/scatgrd"
[ -x "$exe" ] || { echo "no program at $exe: build first (cmake --workflow --preset test)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sample_file N DIMENSION PATH: N lines of X Y C or X Y Z C from a fixed seed
sample_file() {
  awk -v n="$1" -v dim="$2" 'BEGIN {
    srand(n + dim)
    for (i = 0; i < n; i++) {
      x = 1500 * rand(); y = 600 * rand() - 300; z = 20 * rand(); c = 4 * rand()
      if (dim == 3) printf "%.3f %.3f %.3f %.4f\n", x, y, z, c
      else printf "%.3f %.3f %.4f\n", x, y, c
    }
  }' > "$3"
}

# run_case FILE SIZES...: prints "seconds peak-MiB" of one run
run_case() {
  local file=$1
  shift
  (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt "$exe" "$file" "$@" 2>/dev/null >/dev/null)
  awk '{ printf "%.2f s, %.0f MiB", $1, $2 / 1024 }' "$work/time.txt"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
echo "load before: $(uptime | sed 's/.*load average: //')"
echo
echo "| samples | 2D, 300 x 100 | 3D, default grid | 3D, 60 x 20 x 40 |"
echo "|---|---|---|---|"
for n in 1000 10000 100000 1000000; do
  sample_file "$n" 2 "$work/d2.xyz"
  sample_file "$n" 3 "$work/d3.xyz"
  a=$(run_case d2.xyz 300 100)
  b=$(run_case d3.xyz)
  c=$(run_case d3.xyz 60 20 40)
  echo "| $n | $a | $b | $c |"
done
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
