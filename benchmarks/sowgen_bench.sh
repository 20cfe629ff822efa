#!/usr/bin/env bash
# Whole-process timings of sowgen, one thread, output to files:
#   - the example study's grid with 1,000,000 and 10,000,000 seeds;
#   - reading a generated 200 x 200 x 100 TB3 grid (4 million values): the
#     run is given a threshold above the grid's maximum, so it stops with
#     code 357 right after the grid is read;
#   - a full run on that grid with 1,000,000 seeds.
# Each case runs REPEAT times (default 3); the table gives the fastest wall
# time, its user and system times and its peak resident set.
# Usage: sowgen_bench.sh WORK_DIR [SOWGEN [JETPATH SCATGRD]]
# Defaults are the programs of build/. WORK_DIR is emptied and refilled.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: sowgen_bench.sh WORK_DIR [SOWGEN [JETPATH SCATGRD]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1
sowgen=$(realpath "${2:-$root/build/sowgen/sowgen}")
jetpath=$(realpath "${3:-$root/build/jetpath/jetpath}")
scatgrd=$(realpath "${4:-$root/build/scatgrd/scatgrd}")
repeat=${REPEAT:-3}

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
bash "$root/examples/run_study.sh" "$work/study" "$jetpath" "$scatgrd" "$sowgen" >/dev/null 2>&1
study=$work/study/survey

# The 200 x 200 x 100 grid as scatgrd writes it ("%.9f" per line), with
# values of log C from -1 to 3.5, and an outline around all of it.
mkdir -p "$work/big"
python3 - "$work/big/BIG.tb3" <<'PY'
import random, sys
r = random.Random(3)
with open(sys.argv[1], "w") as f:
    f.write("*this file can be read by GRQ\n200 Nx\n")
    f.writelines("%.9f\n" % (i * 7.5) for i in range(200))
    f.write("200 Ny\n")
    f.writelines("%.9f\n" % (j * 5.0 - 500) for j in range(200))
    f.write("100 Nz\n")
    f.writelines("%.9f\n" % (k * 0.25) for k in range(100))
    f.write("4000000 Nx*Ny*Nz\n")
    f.writelines("%.9f\n" % r.uniform(-1.0, 3.5) for _ in range(4000000))
PY
printf 'outline\n-10 -510\n1500 -510\n1500 1000\n-10 1000\n' > "$work/big/BIG.p2d"

# time_case LABEL DIR ARGS...: the fastest of $repeat runs.
time_case() {
  local label=$1 dir=$2
  shift 2
  : > "$work/times.txt"
  for _ in $(seq "$repeat"); do
    (cd "$dir" && /usr/bin/time -o "$work/time.txt" -f "%e %U %S %M" "$sowgen" "$@" 2>/dev/null >/dev/null) || true
    tail -1 "$work/time.txt" >> "$work/times.txt"
  done
  local wall user sys rss
  read -r wall user sys rss < <(sort -n "$work/times.txt" | head -1)
  printf '| %s | %s s | %s s | %s s | %.1f MB |\n' "$label" "$wall" "$user" "$sys" "$(echo "$rss / 1024" | bc -l)"
}

echo "sowgen: $sowgen"
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| run | wall | user | system | peak memory |"
echo "|---|---|---|---|---|"
time_case "study grid, 1,000,000 seeds" "$study" plume 1000000 2
time_case "study grid, 10,000,000 seeds" "$study" plume 10000000 2
time_case "read 200 x 200 x 100 TB3, stop at 357" "$work/big" big 10 1000
time_case "200 x 200 x 100 grid, 1,000,000 seeds" "$work/big" big 1000000 3
echo
echo "seed file of 10,000,000 seeds: $(stat -c %s "$study/PLUME.sed") bytes; grid: $(stat -c %s "$work/big/BIG.tb3") bytes"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
