// live_bytes.h - the bytes handed out by operator new and not yet deleted, in
// the whole test program: a failed compile that leaves memory behind shows
// as a difference before and after it.
#ifndef TARQ_TEST_LIVE_BYTES_H
#define TARQ_TEST_LIVE_BYTES_H

long long LiveBytes();

#endif
