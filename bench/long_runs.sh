#!/usr/bin/env bash
# Memory and start-up figures of the headless game (docs/benchmarks.md): peak resident memory
# of whole runs, short and long, and the time from process start to the first frame.
#   bench/long_runs.sh [BUILD_DIR]      (default: build, the release preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
salon="${SALON:-${build}/salon}"
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT

# Scripts that repeat what the game keeps: picker openings in the main menu, round trips from
# the hub to each activity in turn and back (1,200 are 200 passes through all six), background
# taps in the photo view.
pickers() {
  echo "wait 4.1"
  for _ in $(seq "$1"); do printf 'tap 100 200\nwait 2.1\ntap 670 830\nwait 0.1\n'; done
}
rounds() {
  local tiles=("151.38 801.52" "383 806.52" "615.62 803.52" "151.38 513" "383 513" "617.62 513")
  printf 'wait 3.7\ntap 650.74 495.04\nwait 0.5\n'
  for i in $(seq "$1"); do printf 'tap %s\nwait 1.2\nback\nwait 0.3\n' "${tiles[$((i % 6))]}"; done
}
photo_taps() {
  printf 'wait 3.7\ntap 650.74 495.04\nwait 0.5\ntap 617.62 513\nwait 1.2\n'
  for _ in $(seq "$1"); do printf 'tap 85 550\nwait 0.85\n'; done
}

# Peak resident memory (KiB) and wall time of one headless run.
run() {
  local name="$1" script="$2"
  shift 2
  rm -rf "${work}/data" "${work}/shots"
  mkdir -p "${work}/data"
  /usr/bin/time -f "%M %e" -o "${work}/time" "${salon}" --headless --script "${script}" \
    --data-dir "${work}/data" --quiet "$@" >/dev/null 2>&1
  read -r kib secs <"${work}/time"
  printf '%-28s %8.1f MiB %7.2f s\n' "${name}" "$(echo "${kib} / 1024" | bc -l)" "${secs}"
}

echo "run                           peak RSS    wall"
run "tour (every screen, shots)" docs/tour.script --shots "${work}/shots"
for n in 10 500; do pickers "$n" >"${work}/p$n.script"; run "picker openings: $n" "${work}/p$n.script"; done
for n in 20 200 1200; do rounds "$n" >"${work}/r$n.script"; run "hub round trips: $n" "${work}/r$n.script"; done
for n in 50 1000; do photo_taps "$n" >"${work}/t$n.script"; run "photo taps: $n" "${work}/t$n.script"; done

# Start to first frame: a script of one frame, run 21 times; the median.
echo "wait 0.0167" >"${work}/one.script"
for _ in $(seq 21); do
  rm -rf "${work}/data" && mkdir -p "${work}/data"
  s=$(date +%s%N)
  "${salon}" --headless --script "${work}/one.script" --data-dir "${work}/data" --quiet >/dev/null 2>&1
  e=$(date +%s%N)
  echo $(((e - s) / 1000))
done | sort -n | awk '{a[NR]=$1} END {printf "start to first frame: median %.1f ms (min %.1f, max %.1f, 21 runs)\n", a[11]/1000, a[1]/1000, a[NR]/1000}'
