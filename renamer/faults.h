// faults.h - the points at which the test build kestrav-faults.exe fails on
// purpose, as when memory runs out in the walk; in kestrav.exe they do
// nothing. Its environment says where:
//
//   KESTRAV_FAULT_ALLOCATION=K  the K-th operator new from the walk's start fails
//   KESTRAV_FAULT_LISTING=K[:E] the K-th FindFirstFileA or FindNextFileA call of
//                               the walk fails with the error E (by default
//                               ERROR_NOT_ENOUGH_MEMORY)
//
// Covered by renamer/tests/test_faults.py.
#pragma once

#ifdef KESTRAV_FAULTS

// The walk begins and ends: faults count from the one and stop at the other.
void FaultWalkStarts();
void FaultWalkEnds();

// Whether this listing call is to fail; the last error is then set.
bool FaultInListing();

#else

inline void FaultWalkStarts() {}
inline void FaultWalkEnds() {}
inline bool FaultInListing()
{
    return false;
}

#endif
