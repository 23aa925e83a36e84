# The programs for the page (build/web/, web/CMakeLists.txt): each program
# linked a second time from the same sources and libraries, as a module the
# page starts as often as it likes (riego_<program>(options), a promise),
# for the browser only; a program that writes files (not a dialogue) has
# them in a memory file system the page reads (FS). The copies go to <build>/web-programs/<program>.js and .wasm.
function(riego_web_variant program)
  get_target_property(source_dir ${program} SOURCE_DIR)
  get_target_property(sources ${program} SOURCES)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  list(TRANSFORM sources PREPEND ${source_dir}/)
  add_executable(${program}_web ${sources})
  target_link_libraries(${program}_web PRIVATE ${libraries})
  target_link_options(${program}_web PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=riego_${program} -sENVIRONMENT=web)
  if(NOT program IN_LIST RIEGO_DIALOGUE_PROGRAMS)
    target_link_options(${program}_web PRIVATE -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS)
  endif()
  set_target_properties(${program}_web PROPERTIES
    RIEGO_WEB_PAGE ON OUTPUT_NAME ${program} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/web-programs)
endfunction()
