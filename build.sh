#!/usr/bin/env bash
# Sylvane's two entry points on Debian 12:
#   ./build.sh install   build the plug-in (Release) and install Sylvane.vst3 into ~/.vst3
#   ./build.sh test      build everything and run the whole test suite (CTest, under Xvfb)
#   ./build.sh asan      the same tests built with AddressSanitizer and UBSan
#   ./build.sh fuzz      the libFuzzer targets (clang, ASan, UBSan), each run for FUZZ_SECONDS
#                        (default 1800) side by side, seeded with the damaged inputs kept with the tests
#                        and given the keywords of tests/fuzz/<target>.dict
# Each first installs the Debian packages it needs when they are missing.
# JOBS (default: the number of cores) sets the parallel jobs of the builds and of CTest.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# What the plug-in itself needs to build; the other modes add theirs.
packages=(juce-modules-source cmake g++ make patch pkg-config libexpat1-dev libxsimd-dev)
test_packages=(libgtest-dev libgmock-dev xvfb xauth twm fonts-dejavu-core libxtst-dev)
# The benchmarks, and Dragonfly Room that the host benchmark compares against.
benchmark_packages=(libbenchmark-dev dragonfly-reverb-lv2)

# Another package manager at work makes apt-get wait for its lock (up to this many seconds) instead of failing.
apt_lock_timeout=(-o "DPkg::Lock::Timeout=${APT_LOCK_TIMEOUT:-600}")

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get "${apt_lock_timeout[@]}" update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${apt_lock_timeout[@]}" install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir="$1"; shift
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" -j "$jobs"
}

run_under_display() {
    # JUCE's X11 code wants a window manager on the display. Xvfb has only its
    # built-in iso8859-1 fonts: in a UTF-8 locale twm finds no font set and exits.
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'LC_ALL=C twm >/dev/null 2>&1 & wm=$!; "$@"; status=$?; kill $wm 2>/dev/null; exit $status' _ "$@"
}

# The engine's portable fallback (plain C++ lanes, no instruction-set extensions), as a
# port to another processor starts from it: the tests of the engine's numerics, the
# reference renders among them, and the real-time test, in a build of their own.
portable_suites='^(DelayTimeInput|Diffuser|EngineGoldenOutput|FloatLanes|LazyClear|LevelSource|ReciprocalSqrtEstimate|ReverbEngine|SizeSmoother|WorkBuffer|GoldenOutput|DampingResponse|SyncedDelays|Processor(Frame|Meters|OutputStage|Engine)|LevelSourceTest|LevelSourceIdleDecay|IdleDecay|RealtimeSafety)\.'
test_portable_fallback() {
    local dir="$here/build-portable"
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSYLVANE_PORTABLE_SIMD=ON -DSYLVANE_BUILD_BENCHMARKS=OFF
    cmake --build "$dir" -j "$jobs" --target sylvane_engine_tests sylvane_unit_tests sylvane_realtime_tests
    run_under_display ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error -R "$portable_suites"
}

case "${1:-}" in
    install)
        install_packages
        configure_and_build "$here/build-release" -DSYLVANE_BUILD_TESTS=OFF -DSYLVANE_BUILD_BENCHMARKS=OFF
        bundle="$here/build-release/Sylvane_artefacts/Release/VST3/Sylvane.vst3"
        mkdir -p "$HOME/.vst3"
        rm -rf "$HOME/.vst3/Sylvane.vst3"
        cp -R "$bundle" "$HOME/.vst3/"
        echo "Installed $HOME/.vst3/Sylvane.vst3"
        ;;
    test)
        packages+=("${test_packages[@]}" "${benchmark_packages[@]}")
        install_packages
        configure_and_build "$here/build-tests"
        run_under_display ctest --test-dir "$here/build-tests" -j "$jobs" --output-on-failure
        test_portable_fallback
        ;;
    asan)
        packages+=("${test_packages[@]}")
        install_packages
        configure_and_build "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYLVANE_SANITIZERS=ON -DSYLVANE_BUILD_BENCHMARKS=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
            run_under_display ctest --test-dir "$here/build-asan" -j "$jobs" --output-on-failure
        ;;
    fuzz)
        packages+=(clang libclang-rt-14-dev)
        install_packages
        fuzz_dir="$here/build-fuzz"
        CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYLVANE_FUZZ=ON \
            -DSYLVANE_BUILD_TESTS=OFF -DSYLVANE_BUILD_BENCHMARKS=OFF
        targets=(State Preset Settings TypedText Vst3PrivateData)
        cmake --build "$fuzz_dir" -j "$jobs" --target "${targets[@]/#/sylvane_fuzz_}"
        seconds="${FUZZ_SECONDS:-1800}"
        pids=()
        for target in "${targets[@]}"; do
            # New inputs go to the first folder; the damaged inputs are read-only seeds. Crashes, leaks
            # and hangs are written to the target's findings folder.
            mkdir -p "$fuzz_dir/corpus/$target" "$fuzz_dir/findings/$target"
            # The words the readers treat specially (the formats' names, JUCE's own keywords such as "base64:"),
            # which random changes would hardly ever spell.
            dict=()
            [ -f "$here/tests/fuzz/$target.dict" ] && dict=(-dict="$here/tests/fuzz/$target.dict")
            (cd "$fuzz_dir/findings/$target" &&
             ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
             LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
             "$fuzz_dir/tests/fuzz/sylvane_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
                 -max_len=65536 -print_final_stats=1 "${dict[@]}" "$fuzz_dir/corpus/$target" "$here/tests/data/hostile-inputs" \
                 >"$fuzz_dir/fuzz-$target.log" 2>&1) &
            pids+=($!)
        done
        failed=0
        for i in "${!targets[@]}"; do
            if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
            runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$fuzz_dir/fuzz-${targets[$i]}.log" | awk '{print $2}')
            cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$fuzz_dir/fuzz-${targets[$i]}.log" | tail -1)
            echo "${targets[$i]}: $status, ${runs:-0} runs, ${cov:-no coverage line} (log: $fuzz_dir/fuzz-${targets[$i]}.log)"
        done
        exit $failed
        ;;
    *)
        echo "usage: $0 install | test | asan | fuzz" >&2
        exit 2
        ;;
esac
