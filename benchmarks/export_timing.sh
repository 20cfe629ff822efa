#!/usr/bin/env bash
# Whole-process timings of riverplume export on the example study's seed
# run with 10,000,000 seeds: the seed CSV and GeoJSON in local coordinates,
# and placed on a map (every seed turned into WGS 84). Also the study's grid
# to NetCDF and GeoTIFF. The table gives wall, user and system time and the
# peak resident set of each run.
# Usage: export_timing.sh WORK_DIR [BUILD_DIR]
# BUILD_DIR (default build/) holds the programs. WORK_DIR is emptied and refilled.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: export_timing.sh WORK_DIR [BUILD_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
work=$1
build=$(realpath "${2:-$root/build}")
riverplume=$build/riverplume/riverplume

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
bash "$root/examples/run_study.sh" "$work/study" "$build/jetpath/jetpath" "$build/scatgrd/scatgrd" \
  "$build/sowgen/sowgen" >/dev/null 2>&1
survey=$work/study/survey
cp "$survey/PLUME.p2d" "$survey/BIG.p2d"
cp "$survey/PLUME.tb3" "$survey/BIG.tb3"
(cd "$survey" && "$build/sowgen/sowgen" big 10000000 2 2>/dev/null)

# timed NAME ARGS...: one run of riverplume export, its times in a table row.
timed() {
  local name=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$riverplume" export "$@" >/dev/null
  read -r wall user system rss <"$work/time"
  printf '| %s | %s s | %s s | %s s | %d MB |\n' "$name" "$wall" "$user" "$system" $((rss / 1024))
}

echo "| export | wall | user | system | peak memory |"
echo "|---|---|---|---|---|"
timed "10,000,000 seeds, local" "$survey/big" -o "$work/local"
timed "10,000,000 seeds, EPSG:32615" "$survey/big" -o "$work/placed" --crs EPSG:32615 \
  --origin 500000,4649776 --rotation 30
timed "grid 28 x 12 x 20, NetCDF and GeoTIFF" "$survey/scatgrd.tb3" -o "$work/grid"
ls -l "$work/local" "$work/placed"
