#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and
# runs every test there: bash scripts/sanitize.sh
set -euo pipefail
vantor_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$vantor_root/scripts/packages.sh"
vantor_install_packages
# The build lists the tests by running the test programs, so the options hold for it too.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S "$vantor_root" -B "$vantor_root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTOR_SANITIZE=ON -DVANTOR_BUILD_TESTS=ON -DVANTOR_BUILD_BENCH=OFF
cmake --build "$vantor_root/build-sanitize" -j"$(nproc)"
cd "$vantor_root/build-sanitize"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 1800
