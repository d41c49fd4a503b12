# AddressSanitizer and UndefinedBehaviorSanitizer, one option away.
option(PELORIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
add_library(pelorix_options INTERFACE)
if(PELORIX_SANITIZE)
  target_compile_options(pelorix_options INTERFACE -fsanitize=address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(pelorix_options INTERFACE -fsanitize=address,undefined)
endif()
