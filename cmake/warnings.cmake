# Warnings are errors. Every target of the project links riego_options,
# which also carries the arithmetic rule's flags (arithmetic.cmake) and the
# instrumentation of the sanitizer and fuzz builds (sanitizers.cmake).
add_library(riego_options INTERFACE)
target_compile_options(riego_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wconversion -Wshadow)
# clang's -Wconversion also takes in -Wsign-conversion, which g++ leaves out
# in C++; both compilers check the same set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(riego_options INTERFACE -Wno-sign-conversion)
endif()
