#!/usr/bin/env bash
# fight_golden.sh BLADEWORK GOLDEN [--write]: seeds 1-10 on each fight map, with two and with four AI seats,
# one process per fight, each in its own fresh data folder. The output (wall time left out) must equal the
# committed table: a change that moves a fight on purpose regenerates it with --write in a commit of its own.
set -euo pipefail
bladework="$1"
golden="$2"
mode="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

two=(--seat ai:moveset_basic_rapier --seat ai:moveset_basic_kilij)
four=("${two[@]}" --seat ai:moveset_basic_katana --seat ai:moveset_basic_halberd)
jobs=()
for map in map_ArenaOfBlades map_Colonnade map_HighRing; do
  for seats in 2 4; do
    for seed in 1 2 3 4 5 6 7 8 9 10; do
      jobs+=("$map $seats $seed")
    done
  done
done

run_one() {
  local map="$1" seats="$2" seed="$3" out="$4" bin="$5"
  shift 5
  mkdir -p "$out.data"
  "$bin" --headless --fight --map "$map" --seed "$seed" --data-dir "$out.data" "$@" >"$out" 2>/dev/null ||
    echo "exit code $?" >>"$out"
}

i=0
for job in "${jobs[@]}"; do
  read -r map seats seed <<<"$job"
  if [ "$seats" = 2 ]; then args=("${two[@]}"); else args=("${four[@]}"); fi
  run_one "$map" "$seats" "$seed" "$work/$(printf %03d $i)" "$bladework" "${args[@]}" &
  i=$((i + 1))
  # A handful at a time: the fights are single-threaded.
  if (( i % ${BLADEWORK_JOBS:-$(nproc)} == 0 )); then wait; fi
done
wait

for f in "$work"/[0-9][0-9][0-9]; do
  sed -e 's/, wall time .*//' "$f"
  echo
done >"$work/table"

if [ "$mode" = --write ]; then
  cp "$work/table" "$golden"
  echo "wrote $golden"
else
  diff -u "$golden" "$work/table"
fi
