# AddressSanitizer and UndefinedBehaviorSanitizer, one option away.
option(PELORIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
add_library(pelorix_options INTERFACE)
if(PELORIX_SANITIZE)
  # GCC leaves float-to-integer overflow out of "undefined"; a NaN or huge
  # coordinate from the engine turned into a pixel is exactly that.
  target_compile_options(pelorix_options INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(pelorix_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
