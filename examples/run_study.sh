#!/usr/bin/env bash
# Runs the example study from the deck to the seeds:
#   jetpath on both decks, scatgrd on the survey, the grid copied to
#   PLUME.tb3 beside the outline PLUME.p2d, and sowgen on that prefix;
#   with RIVERPLUME, the decks run through `riverplume run` (jetpath in the
#   deck's folder, its console kept, path.csv and summary.csv exported), then
#   the pictures of the results (the side view and the chart along the path
#   of each run, the grid with its contour at sowgen's threshold, the
#   seeds), the exports of the grid and the seeds, a
#   sweep of 36 cases around the warm round jet (warm_round_sweep.csv) and the
#   page report.html, which links every file and the sweep's own page.
# Usage: run_study.sh WORK_DIR JETPATH SCATGRD SOWGEN [RIVERPLUME]
# WORK_DIR is emptied and refilled; each program runs in a folder of its own,
# since every program writes fixed file names. Each program's console is
# also kept in its folder (jetpath.txt, scatgrd.txt, sowgen.txt); the report
# reads the numbers of the run from jetpath.txt, scatgrd.txt and SOWGEN.LOG.
set -euo pipefail
if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: run_study.sh WORK_DIR JETPATH SCATGRD SOWGEN [RIVERPLUME]" >&2
  exit 2
fi
work=$1
jetpath=$(realpath "$2")
scatgrd=$(realpath "$3")
sowgen=$(realpath "$4")
riverplume=
if [ $# -eq 5 ]; then riverplume=$(realpath "$5"); fi
examples=$(cd "$(dirname "$0")" && pwd)

# What the seed generator is asked for: 100,000 seeds in the water above
# 10^2 = 100 ug/l of tracer. Fewer seeds or a lower threshold give the
# lightest cells a single heavy seed each, and sowgen warns about it.
prefix=plume
seeds=100000
threshold=2

heading() { printf '\n======== %s\n' "$*"; }

# run_saved FOLDER CONSOLE_FILE out|err PROGRAM ARGS...: runs the program in
# FOLDER with its console stream (standard output for jetpath, standard
# error for scatgrd and sowgen) saved in CONSOLE_FILE there, then shows it
# on that stream; the program's status is kept.
run_saved() {
  local folder=$1 console=$2 stream=$3 status=0
  shift 3
  if [ "$stream" = out ]; then
    (cd "$folder" && "$@" >"$console") || status=$?
    cat "$folder/$console"
  else
    (cd "$folder" && "$@" 2>"$console") || status=$?
    cat "$folder/$console" >&2
  fi
  return "$status"
}

rm -rf "$work"
mkdir -p "$work/warm_round" "$work/brine_slot" "$work/survey"
work=$(realpath "$work")

for deck in warm_round brine_slot; do
  cp "$examples/$deck.dck" "$work/$deck/"
  if [ -n "$riverplume" ]; then
    # The same jetpath run, started by the front door in the deck's folder.
    heading "riverplume run $deck.dck"
    "$riverplume" run "$work/$deck/$deck.dck" -o "$work/$deck"
    cat "$work/$deck/jetpath.txt"
  else
    heading "jetpath $deck.dck"
    run_saved "$work/$deck" jetpath.txt out "$jetpath" "$deck.dck"
  fi
done

cp "$examples/survey.xyzc" "$examples/PLUME.p2d" "$work/survey/"
heading "scatgrd survey.xyzc"
run_saved "$work/survey" scatgrd.txt err "$scatgrd" survey.xyzc

heading "cp scatgrd.tb3 PLUME.tb3"
cp "$work/survey/scatgrd.tb3" "$work/survey/PLUME.tb3"

heading "sowgen $prefix $seeds $threshold"
run_saved "$work/survey" sowgen.txt err "$sowgen" "$prefix" "$seeds" "$threshold"

if [ -n "$riverplume" ]; then
  heading "riverplume: pictures"
  for deck in warm_round brine_slot; do
    "$riverplume" plot path "$work/$deck"
    "$riverplume" plot along "$work/$deck"
  done
  # The grid's contour at sowgen's threshold: the outline of the plume it counts.
  "$riverplume" plot grid "$work/survey/scatgrd.tb3" --level "$threshold"
  "$riverplume" plot seeds "$work/survey/$prefix"
  heading "riverplume: exports of the grid and the seeds"
  "$riverplume" export "$work/survey/scatgrd.tb3" "$work/survey/$prefix"
  heading "riverplume: a sweep of 36 cases around warm_round.dck"
  "$riverplume" sweep "$examples/warm_round_sweep.csv" --base "$examples/warm_round.dck" \
    -o "$work/sweep"
  heading "riverplume: the report"
  "$riverplume" report "$work" --title "Example study report"
fi

heading "results"
cat <<RESULTS
plume paths     $work/warm_round/  and  $work/brine_slot/
                  jetpath.bou (centre line and edges), jetpath.vel (velocity arrows),
                  jetpath.dif (diffuser pipe), jetpath.grq (GRQ command file)
gridded survey  $work/survey/scatgrd.dat (Tecplot), $work/survey/scatgrd.tb3 (TB3 grid)
seeds           $work/survey/PLUME.sed (seed file), $work/survey/PLUME.grq (GRQ command file)
log             $work/survey/SOWGEN.LOG
consoles        jetpath.txt in each deck's folder, scatgrd.txt and sowgen.txt in $work/survey/
RESULTS
if [ -n "$riverplume" ]; then
  cat <<REPORT
pictures        jetpath.svg and jetpath-along.svg in each deck's folder, $work/survey/scatgrd.tb3.svg,
                  $work/survey/PLUME.svg
exports         path.csv and summary.csv in each deck's folder; in $work/survey/: scatgrd.nc,
                  scatgrd.tif, PLUME-seeds.csv, PLUME.geojson
sweep           $work/sweep/results.csv (one row per case), $work/sweep/report.html,
                  each case in $work/sweep/cases/CASE/
report          open $work/report.html in a web browser
REPORT
fi
