#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (Debian's clang): the particle
# definition reader, the store file reader and the headless script reader, each under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh            about 20 seconds a target (what CI runs)
#   scripts/fuzz.sh 600        ten minutes a target
#   scripts/fuzz.sh 0          until stopped (Ctrl-C), one target: scripts/fuzz.sh 0 plist
#
# Seeds come from tests/fuzz/corpus/<target>; what the fuzzer learns goes to the build folder
# (SALON_FUZZ_BUILD, default build-fuzz), never into the source tree. A crash stops the run:
# its input is written to <build>/fuzz-artifacts/; copy it to tests/fuzz/regressions/<target>/
# so that the normal tests replay it for ever (tests/reliability/fuzz_replay_test.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
only="${2:-}"
build="${SALON_FUZZ_BUILD:-build-fuzz}"
jobs="${SALON_JOBS:-$(nproc)}"

cmake -S . -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSALON_SANITIZE=ON -DSALON_FUZZ=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
targets=(plist store script)
[ -n "${only}" ] && targets=("${only}")
cmake --build "${build}" -j"${jobs}" --target "${targets[@]/#/fuzz_}"

mkdir -p "${build}/fuzz-artifacts"
total=0
for t in "${targets[@]}"; do
  work="${build}/fuzz-corpus/${t}"
  mkdir -p "${work}"
  limit=()
  [ "${seconds}" != 0 ] && limit=(-max_total_time="${seconds}")
  echo "== fuzz ${t}: ${seconds:-0} s (0: until stopped)"
  log="${build}/fuzz-${t}.log"
  # Every sanitizer report is fatal; -timeout catches a hang on one input.
  if ! ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${build}/tests/fuzz/fuzz_${t}" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict="tests/fuzz/${t}.dict" -print_final_stats=1 -artifact_prefix="${build}/fuzz-artifacts/${t}-" \
    "${work}" "tests/fuzz/corpus/${t}" >"${log}" 2>&1; then
    tail -n 60 "${log}"
    echo "fuzz ${t}: FAILED; the input is in ${build}/fuzz-artifacts/ (see above)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "${log}" | tail -n 1)
  echo "fuzz ${t}: ${runs:-?} inputs, no fault"
  total=$((total + ${runs:-0}))
done
echo "== fuzz: ${total} inputs in all, no fault"
