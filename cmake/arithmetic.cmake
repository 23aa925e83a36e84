# The extended type and the handling of arithmetic faults (common/numeric.hpp,
# common/arithmetic_fault.hpp).
#
# RIEGO_SOFT_EXT=ON evaluates the formulas in the software extended type even
# where the hardware has the x87 type (x86), so that the whole suite can be
# run with it there. RIEGO_DETECT_FAULTS=ON detects arithmetic faults in
# software even where the hardware can trap them.
option(RIEGO_SOFT_EXT "Use the software extended type even on x86" OFF)
option(RIEGO_DETECT_FAULTS "Detect arithmetic faults instead of trapping them" OFF)
if(RIEGO_SOFT_EXT)
  target_compile_definitions(riego_options INTERFACE RIEGO_SOFT_EXT)
endif()
if(RIEGO_DETECT_FAULTS)
  target_compile_definitions(riego_options INTERFACE RIEGO_DETECT_FAULTS)
endif()

# Unless the whole build detects, each program is built a second time with
# detection forced, for the fault matrix: the same objects but for the fault
# handling, whose object is put on the link line ahead of the shared library,
# so that the library's own is never pulled in. The copies go to
# <build>/detecting/<program>/<program>.
function(riego_detecting_variant program)
  if(RIEGO_DETECT_FAULTS)
    return()
  endif()
  if(NOT TARGET riego_fault_detection)
    add_library(riego_fault_detection OBJECT ${PROJECT_SOURCE_DIR}/common/arithmetic_fault.cpp)
    target_compile_definitions(riego_fault_detection PRIVATE RIEGO_DETECT_FAULTS)
    target_include_directories(riego_fault_detection PRIVATE ${PROJECT_SOURCE_DIR}/common)
    target_link_libraries(riego_fault_detection PRIVATE riego_options)
  endif()
  get_target_property(source_dir ${program} SOURCE_DIR)
  get_target_property(sources ${program} SOURCES)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  list(TRANSFORM sources PREPEND ${source_dir}/)
  add_executable(${program}_detecting ${sources})
  target_link_libraries(${program}_detecting PRIVATE riego_fault_detection ${libraries})
  set_target_properties(${program}_detecting PROPERTIES
    OUTPUT_NAME ${program} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/detecting/${program})
  riego_program_link_options(${program}_detecting)
endfunction()
