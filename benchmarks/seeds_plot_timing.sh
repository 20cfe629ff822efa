#!/usr/bin/env bash
# riverplume plot seeds on a seed file of 10,000,000 seeds (the example
# study's survey, `sowgen plume 10000000 2`) against a cat of the file into
# /dev/null, each the fastest of REPEAT runs (default 3) with the file in the
# page cache; the picture's peak resident set; the load average (1 minute)
# before the runs. With OLD_RIVERPLUME, that program is timed on the same
# file too and its picture compared with the new one byte for byte.
# Usage: seeds_plot_timing.sh WORK_DIR [BUILD_DIR [OLD_RIVERPLUME]]
# BUILD_DIR (default build/) holds the programs. WORK_DIR is emptied and refilled.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: seeds_plot_timing.sh WORK_DIR [BUILD_DIR [OLD_RIVERPLUME]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1
build=$(realpath "${2:-$root/build}")
old=${3:+$(realpath "$3")}
riverplume=$build/riverplume/riverplume
repeat=${REPEAT:-3}

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
bash "$root/examples/run_study.sh" "$work/study" "$build/jetpath/jetpath" "$build/scatgrd/scatgrd" \
  "$build/sowgen/sowgen" >/dev/null 2>&1
survey=$work/study/survey
(cd "$survey" && "$build/sowgen/sowgen" plume 10000000 2 2>/dev/null)
seeds=$survey/PLUME.sed

# fastest COMMAND...: the fastest wall time of $repeat runs, in seconds.
fastest() {
  local best="" start end
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    best=$(awk -v t=$(( (end - start) / 1000 )) -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
  done
  awk -v t="$best" 'BEGIN { printf "%.3f", t / 1e6 }'
}

# plot PROGRAM OUTPUT: one picture of the seeds.
plot() { (cd "$survey" && "$1" plot seeds plume -o "$2"); }

cat "$seeds" >/dev/null  # into the page cache
load=$(cut -d' ' -f1 /proc/loadavg)
cat_time=$(fastest cat "$seeds")
new_time=$(fastest plot "$riverplume" "$work/new.svg")
/usr/bin/time -f "%M" -o "$work/rss" "$riverplume" plot seeds "$survey/plume" -o "$work/new.svg" >/dev/null
rss=$(( $(cat "$work/rss") / 1024 ))
echo "seed file: $(wc -l <"$seeds") lines, $(( $(stat -c %s "$seeds") / 1000000 )) MB; load average before: $load"
echo "| | wall (fastest of $repeat) | × cat | peak memory |"
echo "|---|---|---|---|"
echo "| \`cat PLUME.sed > /dev/null\` | $cat_time s | 1 | |"
echo "| \`riverplume plot seeds plume\` | $new_time s | $(awk -v a="$new_time" -v c="$cat_time" 'BEGIN { printf "%.1f", a / c }') | $rss MB |"
if [ -n "$old" ]; then
  old_time=$(fastest plot "$old" "$work/old.svg")
  echo "| the same, $old | $old_time s | $(awk -v a="$old_time" -v c="$cat_time" 'BEGIN { printf "%.1f", a / c }') | |"
  if cmp -s "$work/old.svg" "$work/new.svg"; then
    echo "the two pictures are the same, byte for byte"
  else
    echo "the two pictures differ"
  fi
fi
