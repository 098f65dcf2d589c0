# The Windows side of the benchmarks (win32 tree), run under Wine by
# tools/bench.sh and not part of the default build:
#   bench_bare    the bare walk and the bare rename that kestrav.exe is held against
#   bench_search  the engine's search in this build, over the corpus names
add_executable(bench_bare EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bare.cpp)
add_executable(bench_search EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/search_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp)
target_link_libraries(bench_search PRIVATE tarq)
