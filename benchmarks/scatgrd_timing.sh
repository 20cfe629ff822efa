#!/usr/bin/env bash
# Times the whole scatgrd program on survey-like sample files of 1e3 to 1e6
# samples (X 0..1500, Y -300..300, Z 0..20, C 0..4): 2D data on a 300 x 100
# grid, 3D data on the default grid and on 60 x 20 x 40, and the reading of
# 1e6 2D lines alone. Prints a table of wall-clock seconds (the fastest of
# three runs; the other program's one run) and peak memory (maximum resident
# set), and the machine it ran on. The phases (both reading passes, the tree's
# build, the grid through the tree and through the full scan) are timed by
# build/benchmarks/scatgrd_bench.
#
# Usage: benchmarks/scatgrd_timing.sh [BUILD_DIR [OTHER_SCATGRD]]
#   BUILD_DIR      the build to time (default build)
#   OTHER_SCATGRD  another scatgrd program to time beside it on the same files,
#                  e.g. an older build; it runs only where nodes x samples is at
#                  most 6e8 (about a quarter of a minute for the full scan)
set -euo pipefail
cd "$(dirname "$0")/.."
exe="$(pwd)/${1:-build}/scatgrd/scatgrd"
other="${2:-}"
[ -x "$exe" ] || { echo "no program at $exe: build first (cmake --workflow --preset test)" >&2; exit 1; }
[ -z "$other" ] || other="$(cd "$(dirname "$other")" && pwd)/$(basename "$other")"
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

# run_case RUNS PROGRAM FILE SIZES...: prints "seconds, peak MiB" of the
# fastest of RUNS runs (the machine may be shared: the fastest run is the one
# least disturbed)
run_case() {
  local runs=$1 program=$2 file=$3
  shift 3
  : > "$work/times.txt"
  for _ in $(seq "$runs"); do
    # a usage stop ends with status 1; time then writes a line of its own first
    (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt "$program" "$file" "$@" 2>/dev/null >/dev/null) || true
    tail -1 "$work/time.txt" >> "$work/times.txt"
  done
  sort -n "$work/times.txt" | head -1 | awk '{ printf "%.2f s, %.0f MiB", $1, $2 / 1024 }'
}

# cell N NODES FILE SIZES...: this build's run, and the other program's where it is short
cell() {
  local n=$1 nodes=$2
  shift 2
  local text
  text=$(run_case 3 "$exe" "$@")
  if [ -n "$other" ]; then
    if [ $((n * nodes)) -le 600000000 ]; then
      text="$text (other: $(run_case 1 "$other" "$@"))"
    else
      text="$text (other: not run)"
    fi
  fi
  echo "$text"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
echo "load before: $(uptime | sed 's/.*load average: //')"
echo
echo "| samples | 2D, 300 x 100 | 3D, default grid | 3D, 60 x 20 x 40 |"
echo "|---|---|---|---|"
for n in 1000 10000 100000 1000000; do
  sample_file "$n" 2 "$work/d2.xyz"
  sample_file "$n" 3 "$work/d3.xyz"
  a=$(cell "$n" 30000 d2.xyz 300 100)
  b=$(cell "$n" 5852 d3.xyz)  # the default grid of this range: 28 x 11 x 19
  c=$(cell "$n" 48000 d3.xyz 60 20 40)
  echo "| $n | $a | $b | $c |"
done
echo
# Reading alone: three sizes for 2D data stop the run with the usage message
# right after both passes over the file.
echo "reading alone, 1,000,000 2D lines, both passes: $(run_case 3 "$exe" d2.xyz 1 1 1)"
if [ -n "$other" ]; then echo "the same with the other program: $(run_case 1 "$other" d2.xyz 1 1 1)"; fi
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
