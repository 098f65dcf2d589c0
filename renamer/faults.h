// faults.h - the points at which the test build kestrav-faults.exe fails on
// purpose, as when memory runs out in the walk; in kestrav.exe they do
// nothing. Its environment says where:
//
//   KESTRAV_FAULT_ALLOCATION=K  the K-th operator new from the walk's start fails
//   KESTRAV_FAULT_LISTING=K[:E] the K-th FindFirstFileA or FindNextFileA call of
//                               the walk fails with the error E (by default
//                               ERROR_NOT_ENOUGH_MEMORY)
//   KESTRAV_FAULT_HOLD=K[:M]    the K-th rename step holds between its undo
//                               record and its move, after "<held>" on standard
//                               error, until an interrupt arrives and for half
//                               a second more; the interrupt handler, once
//                               started, waits M milliseconds (by default none)
//
// Covered by renamer/tests/test_faults.py.
#pragma once

#ifdef KESTRAV_FAULTS

// The walk begins and ends: faults count from the one and stop at the other.
void FaultWalkStarts();
void FaultWalkEnds();

// Whether this listing call is to fail; the last error is then set.
bool FaultInListing();

// The rename step between its record and its move; the interrupt handler's start.
void FaultBeforeMove();
void FaultInterruptArrives();

#else

inline void FaultWalkStarts() {}
inline void FaultWalkEnds() {}
inline bool FaultInListing()
{
    return false;
}
inline void FaultBeforeMove() {}
inline void FaultInterruptArrives() {}

#endif
