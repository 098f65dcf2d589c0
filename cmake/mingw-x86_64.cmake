# Cross-compiling for 64-bit Windows.
set(KESTRAV_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
