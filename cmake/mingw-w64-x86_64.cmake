# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix
# variants: std::thread and std::mutex need their winpthreads threading model.
# Everything links static, so no MinGW runtime DLL has to travel with an .exe.
# Tests run under Wine in a prefix of the build's own (scripts/wine-prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVEL_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${QUORVEL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${QUORVEL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Libraries and headers come from the MinGW root and the folder scripts/windows-libs
# fills (QUORVEL_WINDOWS_LIBS, by default beside the build's own files), never from
# the machine's /usr; programs run on the machine itself.
if(NOT QUORVEL_WINDOWS_LIBS)
  set(QUORVEL_WINDOWS_LIBS ${CMAKE_BINARY_DIR}/libs/prefix)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_TRIPLE} ${QUORVEL_WINDOWS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and add_custom_command run each built program through Wine; the first
# argument tells the wrapper which build's prefix to use.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-prefix ${CMAKE_BINARY_DIR} run)
