# Cross-build for WebAssembly with Debian's emscripten. The programs run under
# node for the tests (CMAKE_CROSSCOMPILING_EMULATOR, the preset's) and in the
# page of build/web/ (web/CMakeLists.txt).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimiser needs acorn, which Debian's node-acorn puts
# where node looks only through NODE_PATH.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# std::bit_cast, which this emscripten's C++ library lacks (emscripten_bit_cast.hpp).
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/emscripten_bit_cast.hpp")
