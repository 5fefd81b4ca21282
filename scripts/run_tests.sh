#!/usr/bin/env bash
# Builds and tests everything, as CI does: installs what is missing (setup.sh), then
# configures, builds and tests the release preset, then the web page (its wasm libraries are
# built once and cached outside the checkout; the browser test plays it in headless Chromium),
# then the AddressSanitizer + UndefinedBehaviorSanitizer preset with every sanitizer error
# fatal, then a short libFuzzer run of every reader of outside input (scripts/fuzz.sh). Exits
# non-zero on the first failure. SALON_JOBS sets the build and test parallelism (default: every
# core; the window tests run on held clocks, each on its own display, so they take any).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs="${SALON_JOBS:-$(nproc)}"
# No sound card in CI: SDL_mixer opens its dummy driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# Tests that need a display get a virtual one when Xvfb is there.
run_ctest() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a ctest "$@"
  else
    ctest "$@"
  fi
}

for preset in release web asan; do
  if [ "${preset}" = web ]; then
    echo "== web: wasm libraries"
    bash web/scripts/build_web_deps.sh
  fi
  echo "== ${preset}: configure"
  if [ "${preset}" = web ]; then
    cmake --preset web -DSALON_WEB_PREFIX="${SALON_WEB_CACHE:-/var/cache/pearlbox-salon-web}/prefix"
  elif [ "${preset}" = asan ]; then
    # Benchmarks mean nothing under the sanitizers: skip building them there. The art is
    # the release build's (the generator and its tests already ran there).
    cmake --preset "${preset}" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
      -DSALON_ASSETS_FROM="${PWD}/build/assets"
  else
    cmake --preset "${preset}"
  fi
  echo "== ${preset}: build"
  cmake --build --preset "${preset}" -j"${jobs}"
  echo "== ${preset}: test"
  if [ "${preset}" = asan ]; then
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      LSAN_OPTIONS="suppressions=${PWD}/scripts/lsan.supp:print_suppressions=0" \
      run_ctest --preset "${preset}" -j"${jobs}"
  else
    run_ctest --preset "${preset}" -j"${jobs}"
  fi
done
# Every reader of outside input under libFuzzer, a bounded smoke of about a minute in all
# (scripts/fuzz.sh runs it as long as wanted).
echo "== fuzz smoke"
SALON_JOBS="${jobs}" bash scripts/fuzz.sh "${SALON_FUZZ_SECONDS:-20}"
echo "== all tests passed"
