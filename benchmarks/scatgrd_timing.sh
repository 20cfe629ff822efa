#!/usr/bin/env bash
# Times the whole scatgrd program and prints tables of wall-clock seconds (the
# fastest of three runs; the other program's one run) and peak memory
# (maximum resident set), and the machine it ran on:
#  1. survey-like sample files of 1e3 to 1e6 samples (X 0..1500, Y -300..300,
#     Z 0..20, C 0..4): 2D data on a 300 x 100 grid, 3D data on the default
#     grid and on 60 x 20 x 40, and the reading of 1e6 2D lines alone;
#  2. 1e6 samples in each survey layout of benchmarks/survey_layouts.h
#     (uniform, a slanted line, a circle around the nodes, zig-zag transects,
#     clusters) on 300 x 100 and 1000 x 1000 nodes;
#  3. the fine grids (1000 x 1000 from 1e4 2D samples, 200 x 200 x 50 from 1e6
#     3D samples) and the largest survey (1e7 2D samples on 300 x 100), with
#     the peak memory per sample, and the reading of the largest survey alone.
# The files come from build/benchmarks/scatgrd_layouts. The phases (both
# reading passes, the tree's build, the grid through the tree and through the
# full scan) are timed by build/benchmarks/scatgrd_bench.
#
# Usage: benchmarks/scatgrd_timing.sh [BUILD_DIR [OTHER_SCATGRD]]
#   BUILD_DIR      the build to time (default build)
#   OTHER_SCATGRD  another scatgrd program to time beside it on the same files,
#                  e.g. an older build; in table 1 it runs only where
#                  nodes x samples is at most 6e8 (about a quarter of a minute
#                  for the full scan), elsewhere it is stopped after 200 s
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(pwd)/${1:-build}"
exe="$build/scatgrd/scatgrd"
layouts="$build/benchmarks/scatgrd_layouts"
other="${2:-}"
[ -x "$exe" ] || { echo "no program at $exe: build first (cmake --workflow --preset test)" >&2; exit 1; }
[ -x "$layouts" ] || { echo "no layout writer at $layouts: build first" >&2; exit 1; }
[ -z "$other" ] || other="$(cd "$(dirname "$other")" && pwd)/$(basename "$other")"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
other_limit=200  # seconds

# sample_file LAYOUT N DIMENSION PATH: N lines of X Y C or X Y Z C from a fixed seed
sample_file() {
  "$layouts" "$1" "$2" "$3" > "$4"
}

# run_case RUNS PROGRAM FILE SIZES...: prints "seconds, peak MiB" of the
# fastest of RUNS runs (the machine may be shared: the fastest run is the one
# least disturbed); "more than 200 s" when a run is stopped
run_case() {
  local runs=$1 program=$2 file=$3
  shift 3
  : > "$work/times.txt"
  for _ in $(seq "$runs"); do
    # a usage stop ends with status 1; time then writes a line of its own first
    local status=0
    (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt timeout "$other_limit" "$program" "$file" "$@" \
      2>/dev/null >/dev/null) || status=$?
    if [ "$status" -eq 124 ]; then
      echo "more than $other_limit s"
      return
    fi
    tail -1 "$work/time.txt" >> "$work/times.txt"
  done
  sort -n "$work/times.txt" | head -1 | awk '{ printf "%.2f s, %.0f MiB", $1, $2 / 1024 }'
}

# peak_per_sample N: the peak memory of the fastest run above, in bytes a sample
peak_per_sample() {
  sort -n "$work/times.txt" | head -1 | awk -v n="$1" '{ printf "%.1f", $2 * 1024 / n }'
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

# long_cell FILE SIZES...: this build's run and the other program's, stopped after 200 s
long_cell() {
  local text
  text=$(run_case 3 "$exe" "$@")
  [ -z "$other" ] || text="$text (other: $(run_case 1 "$other" "$@"))"
  echo "$text"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
echo "load before: $(uptime | sed 's/.*load average: //')"
echo
echo "| samples | 2D, 300 x 100 | 3D, default grid | 3D, 60 x 20 x 40 |"
echo "|---|---|---|---|"
for n in 1000 10000 100000 1000000; do
  sample_file uniform "$n" 2 "$work/d2.xyz"
  sample_file uniform "$n" 3 "$work/d3.xyz"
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
echo "load: $(uptime | sed 's/.*load average: //')"
echo
echo "| layout, 1,000,000 2D samples | 300 x 100 | 1000 x 1000 |"
echo "|---|---|---|"
for layout in uniform line circle transects clusters; do
  sample_file "$layout" 1000000 2 "$work/layout.xyz"
  a=$(long_cell layout.xyz 300 100)
  b=$(long_cell layout.xyz 1000 1000)
  echo "| $layout | $a | $b |"
done
echo
echo "load: $(uptime | sed 's/.*load average: //')"
echo
echo "| run | time, peak memory | peak bytes a sample |"
echo "|---|---|---|"
sample_file uniform 10000 2 "$work/fine.xyz"
echo "| 2D, 1000 x 1000 nodes from 10,000 samples | $(long_cell fine.xyz 1000 1000) | |"
sample_file uniform 1000000 3 "$work/fine3.xyz"
echo "| 3D, 200 x 200 x 50 nodes from 1,000,000 samples | $(long_cell fine3.xyz 200 200 50) | |"
rm -f "$work/fine.xyz" "$work/fine3.xyz" "$work/layout.xyz"
sample_file uniform 10000000 2 "$work/large.xyz"
text=$(run_case 3 "$exe" large.xyz 300 100)
per=$(peak_per_sample 10000000)
[ -z "$other" ] || text="$text (other: $(run_case 1 "$other" large.xyz 300 100))"
echo "| 2D, 300 x 100 nodes from 10,000,000 samples | $text | $per |"
# three sizes for 2D data stop the run right after both reading passes
text=$(run_case 3 "$exe" large.xyz 1 1 1)
[ -z "$other" ] || text="$text (other: $(run_case 1 "$other" large.xyz 1 1 1))"
echo "| reading alone, 10,000,000 2D lines, both passes | $text | |"
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
