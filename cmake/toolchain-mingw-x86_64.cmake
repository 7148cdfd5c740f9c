# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (package
# g++-mingw-w64-x86-64-win32). It builds the same DLL as the 32-bit toolchain so that the
# Windows side of the driver can be run under Wine's 64-bit loader on machines that cannot
# execute 32-bit programs. Like there, the win32 thread model needs no pthread DLL and the
# compiler's own runtime is linked in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ZT7310_MINGW_TRIPLET x86_64-w64-mingw32)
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
