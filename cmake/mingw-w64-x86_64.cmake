# Cross build for 64-bit Windows with MinGW-w64, on Linux:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-windows
# The programs are linked statically, so that they run on a Windows machine with nothing installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(simpc_target x86_64-w64-mingw32)
# The POSIX thread model first: its C++ library has std::thread and std::mutex.
find_program(CMAKE_CXX_COMPILER NAMES ${simpc_target}-g++-posix ${simpc_target}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${simpc_target}-gcc-posix ${simpc_target}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${simpc_target}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${simpc_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks at the target's packages only, never at the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${simpc_target}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine where it is installed, in a Wine folder of the build's own.
find_program(SIMPC_WINE NAMES wine64 wine)
if(SIMPC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh ${CMAKE_BINARY_DIR}/wine-prefix
      ${SIMPC_WINE})
endif()
