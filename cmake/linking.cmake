# The programs are linked as static position-independent executables: a run
# of a one-shot program is mostly its start-up, and a static PIE starts with
# no dynamic loader and no symbol lookups (the price: the C library inside
# every program, fixed at build time, and programs many times larger, as
# `ls -l` of an installed program shows), while keeping address-space
# randomisation. The sanitizer and fuzz builds link dynamically.
#
# On Windows every executable, the tests' too, is linked statically: the
# C++ and GCC runtimes are inside the .exe, which needs only system DLLs.
# So in a cross build for another Linux (aarch64): an emulator then runs
# them with no libraries of the target.
option(RIEGO_STATIC "Link the programs as static PIE executables" ON)
if(WIN32 OR (CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux"))
  set(RIEGO_ALL_STATIC ON)
  add_link_options(-static)
else()
  set(RIEGO_ALL_STATIC OFF)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

function(riego_program_link_options program)
  if(RIEGO_STATIC AND NOT RIEGO_ALL_STATIC AND NOT RIEGO_SANITIZE AND NOT RIEGO_FUZZ)
    target_link_options(${program} PRIVATE -static-pie)
  endif()
endfunction()
