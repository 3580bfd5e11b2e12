#!/usr/bin/env bash
# Sylvane's two entry points on Debian 12:
#   ./build.sh install   build the plug-in (Release) and install Sylvane.vst3 into ~/.vst3
#   ./build.sh test      build everything and run the whole test suite (CTest, under Xvfb)
#   ./build.sh asan      the same tests built with AddressSanitizer and UBSan
# Either one first installs the Debian packages it needs when they are missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(juce-modules-source cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth twm fonts-dejavu-core libxtst-dev
          dragonfly-reverb-lv2)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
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
        install_packages
        configure_and_build "$here/build-tests"
        run_under_display ctest --test-dir "$here/build-tests" -j "$jobs" --output-on-failure
        ;;
    asan)
        install_packages
        configure_and_build "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYLVANE_SANITIZERS=ON -DSYLVANE_BUILD_BENCHMARKS=OFF
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
            run_under_display ctest --test-dir "$here/build-asan" -j "$jobs" --output-on-failure
        ;;
    *)
        echo "usage: $0 install | test | asan" >&2
        exit 2
        ;;
esac
