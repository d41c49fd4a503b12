# Warnings every target of ours is built with; linked as an INTERFACE target.
add_library(pelorix_warnings INTERFACE)
if(MSVC)
  target_compile_options(pelorix_warnings INTERFACE /W4 /permissive-)
else()
  target_compile_options(pelorix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                    -Wnon-virtual-dtor -Wcast-align -Wunused
                                                    -Woverloaded-virtual)
  # GCC 12 at -O3 takes libstdc++'s own string building (operator+, insert)
  # for overlapping copies that cannot happen (GCC bug 105329, mended in 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(pelorix_warnings INTERFACE -Wno-restrict)
  endif()
endif()
option(PELORIX_WARNINGS_AS_ERRORS "Treat warnings as errors" OFF)
if(PELORIX_WARNINGS_AS_ERRORS AND NOT MSVC)
  target_compile_options(pelorix_warnings INTERFACE -Werror)
endif()
