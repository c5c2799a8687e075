# Toolchain for the Windows programs: 32-bit console programs built with mingw-w64 (i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingwTarget i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
