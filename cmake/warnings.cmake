# Warnings are errors; floating point stays IEEE: no fast-math, no fused
# multiply-add contraction, so every formula rounds where the code says.
add_library(riego_options INTERFACE)
target_compile_options(riego_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wconversion -Wshadow
  -ffp-contract=off -fno-fast-math)
# clang's -Wconversion also takes in -Wsign-conversion, which g++ leaves out
# in C++; both compilers check the same set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(riego_options INTERFACE -Wno-sign-conversion)
endif()
