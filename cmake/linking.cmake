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

# WebAssembly (emscripten): the programs and the tests run under node, on the
# real files and streams (NODERAWFS), the module compiled as it loads (node's
# fetch cannot fetch a file path), the runtime ended at exit so that the
# status is the program's. A target with RIEGO_WEB_PAGE set is for the page
# instead (web.cmake) and takes the page's options.
if(EMSCRIPTEN)
  set(not_page "$<NOT:$<BOOL:$<TARGET_PROPERTY:RIEGO_WEB_PAGE>>>")
  add_link_options(-sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    "$<${not_page}:-sNODERAWFS=1>" "$<${not_page}:-sENVIRONMENT=node>"
    "$<${not_page}:-sWASM_ASYNC_COMPILATION=0>")
endif()
