// names.h - a deterministic generator of realistic file names for the
// benchmarks: camera, music, document and dated names, some of them with
// accented letters as single bytes of the ANSI code page 1252.
//
// Functions: MakeNames.
#ifndef KESTRAV_BENCH_NAMES_H
#define KESTRAV_BENCH_NAMES_H

#include <cstdint>
#include <string>
#include <vector>

// The same seed always gives the same names, on every machine and compiler:
// the generator uses its own random numbers, not the library's distributions.
std::vector<std::string> MakeNames(std::size_t nCount, std::uint32_t nSeed = 20230517);

#endif
