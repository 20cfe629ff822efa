#!/usr/bin/env bash
# Runs the example study from the deck to the seeds:
#   jetpath on both decks, scatgrd on the survey, the grid copied to
#   PLUME.tb3 beside the outline PLUME.p2d, and sowgen on that prefix.
# Usage: run_study.sh WORK_DIR JETPATH SCATGRD SOWGEN
# WORK_DIR is emptied and refilled; each program runs in a folder of its own,
# since every program writes fixed file names.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: run_study.sh WORK_DIR JETPATH SCATGRD SOWGEN" >&2
  exit 2
fi
work=$1
jetpath=$(realpath "$2")
scatgrd=$(realpath "$3")
sowgen=$(realpath "$4")
examples=$(cd "$(dirname "$0")" && pwd)

# What the seed generator is asked for: 100,000 seeds in the water above
# 10^2 = 100 ug/l of tracer. Fewer seeds or a lower threshold give the
# lightest cells a single heavy seed each, and sowgen warns about it.
prefix=plume
seeds=100000
threshold=2

heading() { printf '\n======== %s\n' "$*"; }

rm -rf "$work"
mkdir -p "$work/warm_round" "$work/brine_slot" "$work/survey"
work=$(realpath "$work")

for deck in warm_round brine_slot; do
  cp "$examples/$deck.dck" "$work/$deck/"
  heading "jetpath $deck.dck"
  (cd "$work/$deck" && "$jetpath" "$deck.dck")
done

cp "$examples/survey.xyzc" "$examples/PLUME.p2d" "$work/survey/"
heading "scatgrd survey.xyzc"
(cd "$work/survey" && "$scatgrd" survey.xyzc)

heading "cp scatgrd.tb3 PLUME.tb3"
cp "$work/survey/scatgrd.tb3" "$work/survey/PLUME.tb3"

heading "sowgen $prefix $seeds $threshold"
(cd "$work/survey" && "$sowgen" "$prefix" "$seeds" "$threshold")

heading "results"
cat <<RESULTS
plume paths     $work/warm_round/  and  $work/brine_slot/
                  jetpath.bou (centre line and edges), jetpath.vel (velocity arrows),
                  jetpath.dif (diffuser pipe), jetpath.grq (GRQ command file)
gridded survey  $work/survey/scatgrd.dat (Tecplot), $work/survey/scatgrd.tb3 (TB3 grid)
seeds           $work/survey/PLUME.sed (seed file), $work/survey/PLUME.grq (GRQ command file)
log             $work/survey/SOWGEN.LOG
RESULTS
