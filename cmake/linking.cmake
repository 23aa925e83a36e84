# The programs are linked as static position-independent executables: a run
# of a one-shot program is mostly its start-up, and a static PIE starts with
# no dynamic loader and no symbol lookups (1.0 to 1.1 MB per program instead
# of about 75 KB, and the C library is fixed at build time), while keeping
# address-space randomisation. The sanitizer and fuzz builds link dynamically.
#
# On Windows every executable, the tests' too, is linked statically: the
# C++ and GCC runtimes are inside the .exe, which needs only system DLLs.
option(RIEGO_STATIC "Link the programs as static PIE executables" ON)
if(WIN32)
  add_link_options(-static)
else()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

function(riego_program_link_options program)
  if(RIEGO_STATIC AND NOT WIN32 AND NOT RIEGO_SANITIZE AND NOT RIEGO_FUZZ)
    target_link_options(${program} PRIVATE -static-pie)
  endif()
endfunction()
