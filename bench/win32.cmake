# The Windows side of the renamer benchmark (win32 tree): bench_bare.exe, the
# bare walk and the bare rename that kestrav.exe is held against. Not part of
# the default build; tools/bench.sh builds the target by name.
add_executable(bench_bare EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bare.cpp)
