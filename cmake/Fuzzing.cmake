# libFuzzer targets (fuzz/), built with clang only. In that configuration every
# library of ours is built with the fuzzer's coverage and with AddressSanitizer
# and UndefinedBehaviorSanitizer, so that a finding stops where it starts.
option(PELORIX_BUILD_FUZZERS "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(PELORIX_BUILD_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "The fuzz targets need clang (-DCMAKE_CXX_COMPILER=clang++); not built")
  set(PELORIX_BUILD_FUZZERS OFF)
endif()
if(PELORIX_BUILD_FUZZERS)
  target_compile_options(pelorix_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(pelorix_options INTERFACE -fsanitize=address,undefined)
endif()
