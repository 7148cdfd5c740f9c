# Cross build for 32-bit Windows with Debian's MinGW-w64 compiler (package
# g++-mingw-w64-i686-win32). The win32 thread model needs no pthread DLL, and the
# compiler's own runtime is linked in, so the results need only the system's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ZT7310_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZT7310_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ZT7310_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${ZT7310_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZT7310_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
