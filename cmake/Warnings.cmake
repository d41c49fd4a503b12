# Warnings every target of ours is built with; linked as an INTERFACE target.
add_library(pelorix_warnings INTERFACE)
if(MSVC)
  target_compile_options(pelorix_warnings INTERFACE /W4 /permissive-)
else()
  target_compile_options(pelorix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                    -Wnon-virtual-dtor -Wcast-align -Wunused
                                                    -Woverloaded-virtual)
endif()
option(PELORIX_WARNINGS_AS_ERRORS "Treat warnings as errors" OFF)
if(PELORIX_WARNINGS_AS_ERRORS AND NOT MSVC)
  target_compile_options(pelorix_warnings INTERFACE -Werror)
endif()
