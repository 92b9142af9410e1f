# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 and runs the results under Wine.
# The posix thread model is the one whose libstdc++ has std::thread, std::mutex and friends.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mirte_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mirte_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mirte_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mirte_mingw_prefix}-windres)

# Headers and libraries come from the MinGW sysroot only; programs (code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mirte_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libgcc, libstdc++ or winpthread DLL to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and try_run) run under Wine, in a prefix of this build's own.
get_filename_component(mirte_wine_run ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine_run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${mirte_wine_run} ${CMAKE_BINARY_DIR}/wine)
