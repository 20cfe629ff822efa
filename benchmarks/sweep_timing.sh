#!/usr/bin/env bash
# Times a sweep of 1000 cases of the example deck examples/warm_round.dck
# (discharge flows, river velocities and discharge temperatures varied)
# against a plain shell loop that runs jetpath 1000 times on the deck in one
# folder: the bare cost of the processes. The sweep is timed whole: every
# case's folder, deck, console, files and exports, results.csv and the page.
#
# Beside them, the floor under any sweep on the machine at that moment:
# process_pool (benchmarks/process_pool.cpp) runs jetpath as often, JOBS at
# a time, each run in a folder of its own, and does nothing else. The
# sweep's time over the pool's is the front door's own share; the pool's
# over the loop's divided by the cores is what the machine gives of them
# (other work, the cost of starting processes on many cores at once).
#
# Prints the fastest of RUNS runs of each with the CPU time of that run (its
# processes' user and system time), riverplume's own start (the fastest of
# 20 runs of riverplume --version), the machine (lscpu's model and the
# cores), the load average before and after, and the target: the sweep in
# at most 1.2 times the loop's time divided by the cores, and under 1 s.
#
# Usage: benchmarks/sweep_timing.sh [BUILD_DIR [CASES [JOBS [RUNS]]]]
#   BUILD_DIR  the build to time (default build)
#   CASES      the number of cases (default 1000)
#   JOBS       the sweep's -j and the pool's (default: the number of cores)
#   RUNS       runs of each, the fastest kept (default 3)
# The sweep and the pool use every core for about a second each: run it
# when the machine's load is lowest.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(pwd)/${1:-build}"
cases=${2:-1000}
cores=$(nproc)
jobs=${3:-$cores}
runs=${4:-3}
riverplume="$build/riverplume/riverplume"
jetpath="$build/jetpath/jetpath"
pool="$build/benchmarks/process_pool"
deck="$(pwd)/examples/warm_round.dck"
for exe in "$riverplume" "$jetpath" "$pool"; do
  [ -x "$exe" ] || { echo "no program at $exe: build first (cmake --workflow --preset test)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table: Qdis from 20 to 80 cfs, Uamb from 0.8 to 2.4 fps, Tdis from 85
# to 105 degF, in a fixed order.
awk -v n="$cases" 'BEGIN {
  print "case,Qdis,Uamb,Tdis"
  for (i = 0; i < n; i++)
    printf "c%04d,%.1f,%.2f,%.1f\n", i + 1, 20 + (i % 10) * 6.5, 0.8 + (int(i / 10) % 10) * 0.17,
           85 + (int(i / 100) % 10) * 2.2
}' > "$work/cases.csv"

# fastest NAME COMMAND...: runs the command RUNS times and sets NAME_s to
# the fastest wall-clock time in seconds and NAME_cpu to that run's user
# and system time (its children's included).
fastest() {
  local name=$1 best= cpu= line wall user sys
  shift
  for ((run = 0; run < runs; run++)); do
    line=$( { TIMEFORMAT='%R %U %S'; time "$@" > /dev/null; } 2>&1 | tail -1 )
    read -r wall user sys <<< "$line"
    if [ -z "$best" ] || awk -v t="$wall" -v b="$best" 'BEGIN { exit !(t < b) }'; then
      best=$wall
      cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    fi
  done
  printf -v "${name}_s" '%s' "$best"
  printf -v "${name}_cpu" '%s' "$cpu"
}

# Each run writes into a folder of its own, all removed at the end: ext4
# gives a new file an inode other than those deleted a moment before, and
# looking past thousands of them would slow the run after a removal.
shell_loop() {
  mkdir -p "$work/loop"
  (cd "$work/loop" && for ((i = 0; i < cases; i++)); do "$jetpath" "$deck" > jetpath.txt; done)
}
process_pool() {
  pool_dir=$(mktemp -d "$work/pool.XXXX")
  "$pool" "$jobs" "$cases" "$pool_dir" "$jetpath" "$deck"
}
sweep() {
  sweep_dir=$(mktemp -u "$work/sweep.XXXX")
  "$riverplume" sweep "$work/cases.csv" --base "$deck" -o "$sweep_dir" -j "$jobs"
}
start_ms() {
  local best= t
  for ((run = 0; run < 20; run++)); do
    t=$( { TIMEFORMAT='%R'; time "$riverplume" --version > /dev/null; } 2>&1 | tail -1 )
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  awk -v b="$best" 'BEGIN { printf "%.1f", b * 1000 }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
fastest loop shell_loop
fastest pool process_pool
fastest sweep sweep
start=$(start_ms)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
for sweep_dir in "$work"/sweep.*; do
  [ "$(find "$sweep_dir/cases" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq "$cases" ] ||
    { echo "the sweep in $sweep_dir left fewer than $cases case folders" >&2; exit 1; }
done
target=$(awk -v l="$loop_s" -v c="$cores" 'BEGIN { print 1.2 * l / c }')
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $cores cores"
echo "load average before: $load_before; after: $load_after"
printf '%-50s %8s %8s\n' "what ($cases cases, fastest of $runs)" "seconds" "CPU s"
printf '%-50s %8s %8s\n' "shell loop, jetpath into one folder" "$loop_s" "$loop_cpu"
printf '%-50s %8s %8s\n' "process_pool -j $jobs, jetpath alone, a folder each" "$pool_s" "$pool_cpu"
printf '%-50s %8s %8s\n' "riverplume sweep -j $jobs (results and page)" "$sweep_s" "$sweep_cpu"
printf '%-50s %8.3f\n' "target: 1.2 x loop / $cores cores" "$target"
printf '%-50s %8s ms\n' "riverplume --version (its start)" "$start"
awk -v s="$sweep_s" -v p="$pool_s" -v sc="$sweep_cpu" -v pc="$pool_cpu" -v n="$cases" 'BEGIN {
  printf "the front door: %.0f%% of the sweep over the pool, %.2f ms of CPU a case\n",
         100 * (s - p) / s, 1000 * (sc - pc) / n }'
if awk -v s="$sweep_s" -v t="$target" 'BEGIN { exit !(s <= t) }'; then echo "within the target"; else echo "slower than the target"; fi

# How the sweep starts jetpath: posix_spawn's vfork path (clone with
# CLONE_VM and CLONE_VFORK: the child borrows the sweep's memory until it
# runs jetpath, no copy of the address space is made), seen by strace.
if command -v strace > /dev/null; then
  head -4 "$work/cases.csv" > "$work/three.csv"
  strace -f -e trace=clone,clone3,fork,vfork -o "$work/strace.txt" \
    "$riverplume" sweep "$work/three.csv" --base "$deck" -o "$work/three" -j 2 > /dev/null
  vfork=$(grep -cE 'clone3?\(.*CLONE_VM\|CLONE_VFORK' "$work/strace.txt" || true)
  other=$( (grep -E 'clone3?\(|fork\(' "$work/strace.txt" || true) | (grep -vE 'CLONE_VM\|CLONE_VFORK|CLONE_THREAD' || true) | wc -l)
  echo "jetpath started by clone with CLONE_VM|CLONE_VFORK: $vfork of 3 cases; other process starts: $other"
fi
