# RIEGO_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, stopping at the first report.
option(RIEGO_SANITIZE "Build with ASan and UBSan" OFF)
if(RIEGO_SANITIZE)
  target_compile_options(riego_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(riego_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz build (RIEGO_FUZZ, clang) instruments everything for coverage,
# with ASan and UBSan; every UBSan report stops the run. The fuzz targets
# add libFuzzer's main themselves.
if(RIEGO_FUZZ)
  target_compile_options(riego_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(riego_options INTERFACE -fsanitize=address,undefined)
endif()
