// live_bytes.h - the bytes handed out by operator new and not yet deleted, in
// the whole test program: a failed compile that leaves memory behind shows
// as a difference before and after it. The test program can also make one
// allocation fail.
#ifndef TARQ_TEST_LIVE_BYTES_H
#define TARQ_TEST_LIVE_BYTES_H

long long LiveBytes();

// Makes the nNth allocation from now on fail, once: operator new throws
// std::bad_alloc, its nothrow forms return null. 0 disarms a failure that has
// not happened.
void FailAllocation(long long nNth);
// Whether the failure armed last has happened.
bool AllocationFailed();

#endif
