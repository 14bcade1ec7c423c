#!/usr/bin/env bash
# Installs what is missing, builds, starts the PostgreSQL server the integration tests need,
# and runs every test; then runs every test again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), gives each fuzz target a short run, and cross-builds
# the Windows program and its tests (build-windows/), runs those tests under Wine and tries the
# Windows installer there.
# Ends with a summary of the stages, also when one of them fails (the exit status is then 1).
#   ROZAV_QUICK=1 ./test.sh        only the first stage, for a quick check while developing
#   ROZAV_FUZZ_RUNS=n ./test.sh    executions per fuzz target (default 2000)
set -euo pipefail
cd "$(dirname "$0")"
quick=${ROZAV_QUICK:-0}
fuzz_runs=${ROZAV_FUZZ_RUNS:-2000}

if [ "$quick" = 1 ]; then scripts/install-deps.sh; else scripts/install-deps.sh --with-clang; fi
scripts/build.sh build
# The Debian package; tst_package checks what it holds and runs the program it installs.
(cd build && cpack -G DEB >/dev/null)
ROZAV_DEB=$(ls -t "$PWD"/build/rozav_*.deb | head -n 1)
export ROZAV_DEB
# The tst_pg_ tests fail rather than skip when ROZAV_PG_HOST names a server they cannot reach.
export ROZAV_PG_HOST=127.0.0.1 ROZAV_PG_PORT=${ROZAV_PG_PORT:-54329} ROZAV_PG_USER=postgres
if ! scripts/pg-test-server.sh status; then
  scripts/pg-test-server.sh start
  trap 'scripts/pg-test-server.sh stop' EXIT # only a server this run started
fi
export QT_QPA_PLATFORM=offscreen

failed=() # the stages that failed: the stages after one still run, and the summary tells all
# Runs the suite in the build folder given; its log stays there for the summary.
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j"$(nproc)" 2>&1 | tee "$1/ctest.log"
}
# "37 passed, 1 failed" from ctest's closing line.
tests_passed() {
  sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 \1/p' \
    "$1/ctest.log" | awk '{ printf "%d passed, %d failed", $1 - $2, $2 }'
}
stage_time() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

start=$SECONDS
run_tests build || failed+=("tests")
normal_time=$((SECONDS - start))
summary=("tests" "$(tests_passed build) ($(stage_time $normal_time))")

if [ "$quick" != 1 ]; then
  start=$SECONDS
  scripts/build.sh build-asan -DROZAV_SANITIZE=ON || failed+=("build with ASan+UBSan")
  asan_build_time=$((SECONDS - start))
  # Every report goes to a file of its own, so one from a program a test starts, whose output
  # the test may swallow, is counted too. The suppressions name only faults of the libraries the
  # program uses. Allocation stacks stop at the first library built without frame pointers;
  # ASAN_OPTIONS=fast_unwind_on_malloc=0 shows them whole, at five times the run time.
  reports=$PWD/build-asan/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  start=$SECONDS
  status=0
  supp=$PWD/scripts
  asan_options="halt_on_error=1:detect_leaks=1:suppressions=$supp/asan.supp"
  ASAN_OPTIONS="$asan_options:log_path=$reports/asan" \
    LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
    run_tests build-asan || status=$?
  asan_time=$((SECONDS - start))
  findings=$(find "$reports" -type f | wc -l)
  if [ "$findings" -gt 0 ]; then
    echo "Sanitizer reports in $reports:" >&2
    find "$reports" -type f -exec head -n 40 {} + >&2
  fi
  [ "$status" -eq 0 ] && [ "$findings" -eq 0 ] || failed+=("tests under ASan+UBSan")
  summary+=("tests under ASan+UBSan" "$(tests_passed build-asan), $findings sanitizer findings \
($(stage_time $asan_build_time) build, $(stage_time $asan_time) run)")

  start=$SECONDS
  mkdir -p build-fuzz
  fuzz/run.sh "$fuzz_runs" | tee build-fuzz/run.log || failed+=("fuzzing")
  fuzz_time=$((SECONDS - start))
  read -r targets executions crashes < <(awk '$1 ~ /^fuzz_/ { n++ }
    $1 == "total" { print n, $2, $3 }' build-fuzz/run.log) || true
  summary+=("fuzzing, $fuzz_runs runs a target"
    "$targets targets, $executions executions, $crashes crashes ($(stage_time $fuzz_time))")

  # The Windows build needs the Qt for Windows of the shared toolchains (scripts/windows/; its
  # first use unpacks it). It has no PostgreSQL, so neither have its tests (tests/CMakeLists.txt).
  stage="Windows tests under Wine"
  start=$SECONDS
  if ! missing=$(scripts/windows/qt-prefix.sh build-windows 2>&1 >/dev/null); then
    summary+=("$stage" "skipped: $missing")
  elif ! scripts/windows/build.sh build-windows; then
    failed+=("$stage")
    summary+=("$stage" "build failed ($(stage_time $((SECONDS - start))))")
  else
    windows_build_time=$((SECONDS - start))
    start=$SECONDS
    scripts/windows/test.sh build-windows || failed+=("$stage")
    summary+=("$stage" "$(tests_passed build-windows) ($(stage_time $windows_build_time) build, \
$(stage_time $((SECONDS - start))) run)")
    # The installer made and tried on a fresh Wine prefix: installed silently, then the installed
    # program's --version, and --check on a demo outlet the installed seeder makes.
    start=$SECONDS
    if scripts/windows/installer-test.sh build-windows; then
      outcome="installed, --version and --check on the demo outlet"
    else
      outcome="failed"
      failed+=("Windows installer")
    fi
    summary+=("Windows installer under Wine" "$outcome ($(stage_time $((SECONDS - start))))")
  fi
fi

echo
echo "Summary"
printf '  %-30s %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  stages=$(printf '%s, ' "${failed[@]}")
  printf '  %-30s %s\n' "failed" "${stages%, }"
  exit 1
fi
