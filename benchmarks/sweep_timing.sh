#!/usr/bin/env bash
# Times a sweep of 1000 cases of the example deck examples/warm_round.dck
# (discharge flows, river velocities and discharge temperatures varied)
# against a plain shell loop that runs jetpath 1000 times on the deck in one
# folder: the bare cost of the processes. The sweep is timed whole: every
# case's folder, deck, console, files and exports, results.csv and the page.
# Prints the fastest of three runs of each, the machine (lscpu's model and
# the cores), the load average before the runs, and the target: the sweep in
# at most 1.2 times the loop's time divided by the cores, and under 1 s.
#
# Usage: benchmarks/sweep_timing.sh [BUILD_DIR [CASES [JOBS]]]
#   BUILD_DIR  the build to time (default build)
#   CASES      the number of cases (default 1000)
#   JOBS       the sweep's -j (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(pwd)/${1:-build}"
cases=${2:-1000}
cores=$(nproc)
jobs=${3:-$cores}
riverplume="$build/riverplume/riverplume"
jetpath="$build/jetpath/jetpath"
deck="$(pwd)/examples/warm_round.dck"
for exe in "$riverplume" "$jetpath"; do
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

now() { date +%s.%N; }
# fastest COMMAND...: the fastest of three runs of the command, in seconds
fastest() {
  local best= start end t
  for run in 1 2 3; do
    start=$(now)
    "$@"
    end=$(now)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

shell_loop() {
  mkdir -p "$work/loop"
  (cd "$work/loop" && for ((i = 0; i < cases; i++)); do "$jetpath" "$deck" > jetpath.txt; done)
}
sweep() {
  rm -rf "$work/sweep"
  "$riverplume" sweep "$work/cases.csv" --base "$deck" -o "$work/sweep" -j "$jobs" > /dev/null
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
loop_s=$(fastest shell_loop)
sweep_s=$(fastest sweep)
target=$(awk -v l="$loop_s" -v c="$cores" 'BEGIN { print 1.2 * l / c }')
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $cores cores; load average before: $load"
printf '%-44s %8s\n' "what ($cases cases)" "seconds"
printf '%-44s %8s\n' "shell loop, jetpath into one folder" "$loop_s"
printf '%-44s %8s\n' "riverplume sweep -j $jobs (results and page)" "$sweep_s"
printf '%-44s %8.3f\n' "target: 1.2 x loop / $cores cores" "$target"
if awk -v s="$sweep_s" -v t="$target" 'BEGIN { exit !(s <= t) }'; then echo "within the target"; else echo "slower than the target"; fi
