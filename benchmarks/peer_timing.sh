#!/usr/bin/env bash
# Puts scatgrd's whole-process times and peak memory beside a peer's, in one run, and prints one
# table with the machine and its load: scatgrd (one thread, the fastest of three
# runs) against an inverse-distance weighting through SciPy's k-d tree
# (benchmarks/scipy_idw.py: the 8 nearest samples, which is less work than
# scatgrd's nearest sample in each of eight octants), the fastest of three runs
# on one thread and on every core. Both read the same sample file and write
# their grid as text; the ratio is the peer's one-thread time over scatgrd's,
# and the peer's tree build and query alone are shown beside its whole time.
# It needs Debian's python3-scipy and python3-pandas; it is not a test.
#
# Usage: benchmarks/peer_timing.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build="$here/${1:-build}"
exe="$build/scatgrd/scatgrd"
layouts="$build/benchmarks/scatgrd_layouts"
python=/usr/bin/python3
[ -x "$exe" ] || { echo "no program at $exe: build first (cmake --workflow --preset test)" >&2; exit 1; }
[ -x "$layouts" ] || { echo "no layout writer at $layouts: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
"$python" -c 'import scipy, pandas' 2>/dev/null ||
  { echo "needs $python with scipy and pandas (python3-scipy, python3-pandas)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

limit=200  # seconds: a run still going then is stopped

# fastest COMMAND...: the fastest wall-clock seconds of three runs in $work
# (one run when it takes more than 30 s), its peak resident memory in KiB, and
# what that run printed on standard error last (the peer's phases); "more than
# 200 s" for a stopped run
fastest() {
  : > "$work/times.txt"
  for _ in 1 2 3; do
    local status=0
    (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt timeout "$limit" "$@" >/dev/null 2>stderr.txt) ||
      status=$?
    if [ "$status" -eq 124 ]; then
      echo "more than $limit"
      return
    fi
    echo "$(tail -1 "$work/time.txt") $(tail -1 "$work/stderr.txt")" >> "$work/times.txt"
    awk '{ exit !($1 > 30) }' "$work/time.txt" && break
  done
  sort -n "$work/times.txt" | head -1
}

# shown SECONDS: "1.23 s", or "more than 200 s" for a stopped run
shown() {
  if [ "$1" = more ]; then echo "more than $limit s"; else echo "$1 s"; fi
}

# row LABEL LAYOUT N DIMENSION SIZES...
row() {
  local label=$1 layout=$2 n=$3 dimension=$4
  shift 4
  "$layouts" "$layout" "$n" "$dimension" > "$work/samples.xyz"
  local ours one all phases
  ours=$(fastest "$exe" samples.xyz "$@")
  local memory
  memory=$(echo "$ours" | awk '{ if ($1 != "more") printf ", %.0f MiB", $2 / 1024 }')
  ours=${ours%% *}
  one=$(fastest env OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 \
    "$python" "$here/benchmarks/scipy_idw.py" samples.xyz peer.txt "$@" --workers 1)
  # "SECONDS KIB read R tree T query Q write W": the tree's build and the query
  phases=$(echo "$one" | awk '$3 == "read" { printf " (%.2f s)", $6 + $8 }')
  one=${one%% *}
  all=$(fastest "$python" "$here/benchmarks/scipy_idw.py" samples.xyz peer.txt "$@" --workers -1)
  all=${all%% *}
  local ratio
  if [ "$one" = more ]; then
    ratio="more than $(awk -v b="$ours" 'BEGIN { printf "%.0f", '"$limit"' / b }')"
  else
    ratio=$(awk -v a="$one" -v b="$ours" 'BEGIN { printf "%.1f", a / b }')
  fi
  echo "| $label | $(shown "$ours")$memory | $(shown "$one")$phases | $(shown "$all") | $ratio |"
  rm -f "$work/samples.xyz" "$work/peer.txt" "$work"/scatgrd.*
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
echo "SciPy $("$python" -c 'import scipy; print(scipy.__version__)'), $(date -u +%Y-%m-%d)"
echo "load before: $(uptime | sed 's/.*load average: //')"
echo
echo "| case | scatgrd (peak memory) | SciPy, 1 thread (of it, tree and query) | SciPy, every core | SciPy 1 thread / scatgrd |"
echo "|---|---|---|---|---|"
for n in 10000 100000 1000000 10000000; do
  row "uniform, $n 2D samples, 300 x 100" uniform "$n" 2 300 100
done
for layout in line circle transects clusters; do
  row "$layout, 1000000 2D samples, 300 x 100" "$layout" 1000000 2 300 100
done
for layout in uniform line circle transects clusters; do
  row "$layout, 1000000 2D samples, 1000 x 1000" "$layout" 1000000 2 1000 1000
done
row "uniform, 10000 2D samples, 1000 x 1000" uniform 10000 2 1000 1000
row "uniform, 1000000 3D samples, 200 x 200 x 50" uniform 1000000 3 200 200 50
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
