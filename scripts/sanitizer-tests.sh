#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build folder build-asan), run through CTest. Any finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

# -O1 and line tables only: the sanitizers' own advice for speed, and half the
# compile time of -O2 -g, with file and line still in every report.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIX_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-asan -j"$(nproc)"

# Leaks count too. (strict_string_checks stays off: libxkbcommon-x11, which the
# end-to-end test's window loads, hands strndup a length past its string.)
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
# Leaks inside system libraries, which we cannot mend, are listed in
# lsan-suppressions.txt; every other leak fails its test.
export LSAN_OPTIONS="suppressions='$PWD/scripts/lsan-suppressions.txt'"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "$@"
