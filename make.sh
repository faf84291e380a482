#!/bin/bash
# Developer entry point: installs what is missing, builds, then plays or tests.
#   ./make.sh play   build the game and its run folder, and start it from there
#   ./make.sh test   build everything and run every test (also under sanitizers and fuzzers)
#   ./make.sh check  build and run the ordinary tests only
#   ./make.sh fuzz SECONDS   run each fuzz target for SECONDS (before a release)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")" && pwd)
JOBS=$(nproc)
# ccache (when present) reuses objects compiled in another clone of the
# project: paths inside it are hashed relative to the build folder.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
PACKAGES=(cmake ninja-build g++ clang lld pkg-config ccache
          libsdl1.2-dev libgl-dev libgl1-mesa-dri libvorbis-dev libjpeg62-turbo-dev zlib1g-dev
          libcairo2-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool)

# The resource generator renders the font pages from these fonts with FreeType.
PACKAGES+=(libfreetype-dev fonts-dejavu-core fonts-ipafont-gothic fonts-nanum)

# The plain-pointer audit reads the libraries through libclang.
PACKAGES+=(libclang-14-dev)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null >/dev/null
}

# configure DIR [cmake options...]
configure() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
}

# build DIR [cmake options...]: configures and builds everything in DIR.
build() {
  configure "$@"
  cmake --build "$ROOT/$1" -j "$JOBS"
}

# build_in_background DIR...: builds the configured trees one after another
# at the lowest priority while the caller goes on; the processor time that
# the caller's work leaves goes to them, and the caller's work loses none of
# its own. The builds run in a process group of their own, in the caller's
# session: the kernel shares the processor between sessions before it looks
# at priorities (autogroups), so a build in a session of its own would take
# half of it. When the run stops early, the builds stop with it. Each tree's
# output goes to DIR/build.log, shown when it fails.
build_in_background() {
  local dir
  for dir in "$@"; do rm -f "$ROOT/$dir/build.status"; done
  set -m
  nice -n 19 bash -c 'jobs=$1; shift
    for dir; do
      cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1
      echo $? >"$dir/build.status.new" && mv "$dir/build.status.new" "$dir/build.status"
    done' build "$JOBS" "${@/#/$ROOT/}" &
  BACKGROUND_PID=$!
  set +m
  trap 'kill -- "-$BACKGROUND_PID" 2>/dev/null || true' EXIT
}

# wait_for_background_build DIR: waits until DIR is built; a failed build
# shows its log and fails the run.
wait_for_background_build() {
  local dir=$1
  while [ ! -e "$ROOT/$dir/build.status" ] && kill -0 "$BACKGROUND_PID" 2>/dev/null; do
    sleep 2
  done
  if [ "$(cat "$ROOT/$dir/build.status" 2>/dev/null)" != 0 ]; then
    echo "Building $dir failed:"
    tail -n 200 "$ROOT/$dir/build.log"
    return 1
  fi
  echo "Built $dir: $(tail -n 1 "$ROOT/$dir/build.log")"
}

# The plain tree of the test command: optimised as the program is built for
# play, with the line tables and function names alone for debug information
# (-g1), which is all that a backtrace reads and less to compile and link
# than the full debug information that ./make.sh play and check give it
# (their defaults, restored from the cache of an earlier test build).
PLAIN_TEST_FLAGS="-O2 -g1 -DNDEBUG"
PLAIN_TEST_DEBUG=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$PLAIN_TEST_FLAGS"
                  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$PLAIN_TEST_FLAGS")
FULL_DEBUG=(-UCMAKE_CXX_FLAGS_RELWITHDEBINFO -UCMAKE_C_FLAGS_RELWITHDEBINFO)

# The sanitizer tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# building the unit and net tests and the fuzz targets (and the tools and run
# folder they need) from one set of instrumented libraries, optimised: the
# fuzz targets try several times as many inputs a second, and the tests run
# faster. Its debug information is the line tables alone, which is all that
# the sanitizers' reports read: with them it builds about as fast as an
# unoptimised tree with full debug information.
# Every kind of test, as the test folders name them.
ALL_LABELS='unit;net;gl;slow'

SANITIZER_FLAGS="-O2 -gline-tables-only -DNDEBUG"
SANITIZER_TREE=(build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo
                -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$SANITIZER_FLAGS"
                -DCMAKE_C_FLAGS_RELWITHDEBINFO="$SANITIZER_FLAGS" -DZRK_SANITIZE=ON -DZRK_FUZZ=ON
                -DZRK_BENCH=OFF -DZRK_TEST_LABELS='unit;net' -DZRK_WERROR=ON
                -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# Tests that open windows start a virtual display of their own (Xvfb, with
# Mesa's software OpenGL); audio goes to SDL's dummy driver. Most tests wait
# on programs, the network or the clock rather than the processor, so twice
# as many run at once as there are cores. The slow end-to-end tests play the
# real program in real time: they run one at a time (see zrk_tests). A
# failed test runs once more, and its first failure stays in the log.
# run_ctest DIR PARALLEL [ctest options...]
run_ctest() {
  local dir=$1 parallel=$2; shift 2
  (cd "$ROOT/$dir" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
     ctest --output-on-failure --repeat until-pass:2 -j "$parallel" "$@")
}

# The tests that open windows draw in software, on the processor, and wait
# for their programs and displays between pictures: as many run at once as
# there are cores, but at least four.
WINDOW_TESTS_AT_ONCE=$(( JOBS > 4 ? JOBS : 4 ))

# Runs each benchmark once, briefly: a broken benchmark fails the run; its
# figures mean nothing here. The menu backdrop's benchmark opens a window on
# a virtual display of its own.
bench_smoke() {
  local bench="$ROOT/build/bench/zrk_bench"
  [ -x "$bench" ] || return 0
  echo "Running each benchmark once"
  (cd "$ROOT/build" && SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
     xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$bench" --benchmark_min_time=0.000001)
}

# fuzz_target BINARY SECONDS CORPUS [calls]: runs one fuzz target for SECONDS
# from CORPUS and its seed folder fuzz/corpus/<target>/, logging into
# build-asan/findings/<run>.log and writing the exit status beside it. With
# "calls" a game target builds its messages of the game's own calls
# (fuzz/FuzzMode.h): the run is <target>-calls, its inputs are recipes, so
# the plain seeds stay out.
fuzz_target() {
  local f=$1 seconds=$2 corpus=$3 calls=${4:-} name findings seeds=() options=() environment=()
  name=$(basename "$f")
  [ -n "$calls" ] && name=$name-calls environment=(ZRK_FUZZ_CALLS=1)
  findings="$ROOT/build-asan/findings/$name"
  mkdir -p "$findings" "$corpus"
  # Seed inputs kept in the repository are read but never written to.
  [ -z "$calls" ] && [ -d "$ROOT/fuzz/corpus/$name" ] && seeds=("$ROOT/fuzz/corpus/$name")
  # The game's targets take inputs longer than their short seeds, so that
  # several calls in a row are tried, from the first input on: they run
  # too few inputs for libFuzzer's slow raising of the length it tries.
  # Each of their inputs reaches tens of thousands of features, whose
  # frequencies the entropic schedule would keep count of: without it they
  # run twice as many inputs a second. A recipe of calls fits 256 bytes (a
  # call repeated in it fills the largest message); a plain input is the
  # state's byte and a message of up to 64 KiB, the largest that the link
  # carries, so that a flood of calls is tried as a peer may send it.
  [[ $name == fuzz_game_* ]] && options=(-max_len=256 -len_control=0 -entropic=0)
  [[ $name == fuzz_game_client || $name == fuzz_game_server ]] &&
    options[0]=-max_len=$((65536 + 1))
  # A plain input of the join's target holds a whole join and what comes
  # with it: three messages of 64 KiB at most, each after its length.
  [ "$name" = fuzz_game_join ] && options[0]=-max_len=$((3 * (65536 + 4) + 1))
  local status=0
  env "${environment[@]}" "$f" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 -malloc_limit_mb=64 \
    "${options[@]}" -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" 2>"$findings.log" ||
    status=$?
  echo "$status" >"$findings.status"
}

# run_fuzzers SECONDS [keep]: runs every fuzz target for SECONDS, as many at
# once as there are cores; each game target runs half of them plainly and
# half building calls (at least one second each). An input that stops a target (a crash, a sanitizer
# report, a leak, or one input running over 20 s) is kept in
# build-asan/findings/<target>/; every target runs even after another one
# found something, and the findings are listed at the end. With "keep" the
# inputs a target finds interesting stay in build-asan/corpus/<target>/, so
# that the next long run goes on from there.
run_fuzzers() {
  local seconds=$1 keep=${2:-}
  compgen -G "$ROOT/fuzz/fuzz_*.cpp" >/dev/null || return 0
  configure "${SANITIZER_TREE[@]}"
  cmake --build "$ROOT/build-asan" -j "$JOBS" --target zrk_fuzz_targets
  local f name corpus runs scratch failed=() started calls half budget names=()
  started=$(mktemp)
  scratch=$(mktemp -d)
  half=$(( (seconds + 1) / 2 ))
  rm -f "$ROOT"/build-asan/findings/*.status
  for f in "$ROOT"/build-asan/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    for calls in "" calls; do
      name=$(basename "$f")
      [ -n "$calls" ] && [[ $name != fuzz_game_* ]] && continue
      budget=$seconds
      [[ $name == fuzz_game_* ]] && budget=$half
      [ -n "$calls" ] && name=$name-calls
      names+=("$name")
      corpus="$scratch/$name"
      [ -n "$keep" ] && corpus="$ROOT/build-asan/corpus/$name"
      while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
      echo "Fuzzing $name for $budget s"
      fuzz_target "$f" "$budget" "$corpus" ${calls:+"$calls"} &
    done
  done
  wait
  rm -rf "$scratch"
  for name in "${names[@]}"; do
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$ROOT/build-asan/findings/$name.log" | tail -1)
    echo "$name: ${runs:-stopped}${runs:+ runs}"
    if [ "$(cat "$ROOT/build-asan/findings/$name.status")" != 0 ]; then
      tail -50 "$ROOT/build-asan/findings/$name.log"
      failed+=("$name")
    fi
  done
  if [ ${#failed[@]} -eq 0 ]; then
    rm -f "$started"
    return 0
  fi
  echo "Inputs that stopped a target (add each to fuzz/corpus/<target>/ once mended):"
  for name in "${failed[@]}"; do
    find "$ROOT/build-asan/findings/$name" -type f -newer "$started" -print
    echo "  (log: build-asan/findings/$name.log)"
    # A recipe becomes a plain seed through the message it builds.
    [[ $name == *-calls ]] && echo "  (plain input: ZRK_FUZZ_CALLS=1 ZRK_FUZZ_WRITE=SEED" \
      "build-asan/fuzz/${name%-calls} -runs=1 RECIPE)"
  done
  rm -f "$started"
  return 1
}

case "${1:-}" in
  play)
    install_missing
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${FULL_DEBUG[@]}" -DZRK_WERROR=OFF
    # The program brings its run folder, and the tools that make it, along.
    cmake --build "$ROOT/build" -j "$JOBS" --target zrk
    cd "$ROOT/build/run" && exec ./zrk
    ;;
  check)
    install_missing
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${FULL_DEBUG[@]}" -DZRK_WERROR=OFF \
      -DZRK_TEST_LABELS="$ALL_LABELS"
    run_ctest build "$((JOBS * 2))"
    ;;
  test)
    install_missing
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${PLAIN_TEST_DEBUG[@]}" -DZRK_WERROR=ON \
      -DZRK_TEST_LABELS='gl;slow'
    configure "${SANITIZER_TREE[@]}"
    # The tests labelled real-time (the slow end-to-end tests) play the
    # program in real time, one after another, for a good half of the run,
    # and a pilot that gets the processor late loses its ships: their
    # programs build first, with every core, and they run as soon as they
    # are built, at the normal priority, while the rest of this tree and then
    # the sanitizer tree build beside them at the lowest (one after the
    # other, so that no more compile at once than there are cores).
    cmake --build "$ROOT/build" -j "$JOBS" --target project_top_slow_tests
    build_in_background build build-asan
    run_ctest build "$JOBS" -L real-time
    # The unit and net tests run in the sanitizer tree, which checks them
    # more closely than this tree could: here only the tests that open
    # windows are built and run, beside the benchmarks.
    wait_for_background_build build
    run_ctest build "$WINDOW_TESTS_AT_ONCE" -LE real-time
    bench_smoke
    wait_for_background_build build-asan
    # Leaks are errors; only the outside libraries' own are suppressed.
    LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
      run_ctest build-asan "$((JOBS * 2))" -L 'unit|net'
    run_fuzzers 10
    ;;
  fuzz)
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 fuzz SECONDS" >&2; exit 2; }
    install_missing
    run_fuzzers "$2" keep
    ;;
  *)
    echo "usage: $0 play|test|check|fuzz SECONDS" >&2
    exit 2
    ;;
esac
