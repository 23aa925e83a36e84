# The extended type and the handling of arithmetic faults (common/arith/numeric.hpp,
# common/arith/fault_mode.hpp).
#
# RIEGO_SOFT_EXT=ON evaluates the formulas in the software extended type even
# where the hardware has the x87 type (x86), so that the whole suite can be
# run with it there. RIEGO_DETECT_FAULTS=ON detects arithmetic faults in
# software even where the hardware can trap them.
# Floating point stays IEEE: no fast-math, no fused multiply-add
# contraction, so that every formula rounds where the code says.
target_compile_options(riego_options INTERFACE -ffp-contract=off -fno-fast-math)

option(RIEGO_SOFT_EXT "Use the software extended type even on x86" OFF)
option(RIEGO_DETECT_FAULTS "Detect arithmetic faults instead of trapping them" OFF)
if(RIEGO_SOFT_EXT)
  target_compile_definitions(riego_options INTERFACE RIEGO_SOFT_EXT)
endif()
if(RIEGO_DETECT_FAULTS)
  target_compile_definitions(riego_options INTERFACE RIEGO_DETECT_FAULTS)
endif()

# Unless the whole build detects, each program is built a second time with
# detection forced, for the fault matrix: the same sources and libraries,
# linked with the detecting fault mode (common/arith/fault_mode.hpp) in
# place of the build's. The copies go to <build>/detecting/<program>/<program>.
function(riego_detecting_variant program)
  if(RIEGO_DETECT_FAULTS)
    return()
  endif()
  get_target_property(source_dir ${program} SOURCE_DIR)
  get_target_property(sources ${program} SOURCES)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  list(FILTER sources EXCLUDE REGEX "fault_mode_")
  list(TRANSFORM sources PREPEND ${source_dir}/)
  list(TRANSFORM libraries REPLACE "^riego_fault_mode$" riego_fault_detect)
  add_executable(${program}_detecting ${sources})
  target_link_libraries(${program}_detecting PRIVATE ${libraries})
  set_target_properties(${program}_detecting PROPERTIES
    OUTPUT_NAME ${program} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/detecting/${program})
  riego_program_link_options(${program}_detecting)
endfunction()
