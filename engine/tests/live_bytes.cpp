// live_bytes.cpp - replaces the global operator new and delete of the test
// program with ones that count the bytes in use. Each block carries its size
// in a header of 16 bytes, which keeps the block aligned as malloc aligns it.
// One allocation can be made to fail, as if memory had run out.
#include "live_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<long long> s_nLiveBytes(0);
std::atomic<long long> s_nUntilFailure(0); // allocations until the armed one; 0: none armed
std::atomic<bool> s_bFailed(false);
const std::size_t kHeader = 16;

void* Allocate(std::size_t nSize)
{
    if (s_nUntilFailure > 0 && --s_nUntilFailure == 0)
    {
        s_bFailed = true;
        return nullptr;
    }
    void* pBlock = std::malloc(nSize + kHeader);
    if (pBlock == nullptr)
        return nullptr;
    *static_cast<std::size_t*>(pBlock) = nSize;
    s_nLiveBytes += (long long)nSize;
    return static_cast<char*>(pBlock) + kHeader;
}

void Release(void* p)
{
    if (p == nullptr)
        return;
    void* pBlock = static_cast<char*>(p) - kHeader;
    s_nLiveBytes -= (long long)*static_cast<std::size_t*>(pBlock);
    std::free(pBlock);
}

} // namespace

long long LiveBytes()
{
    return s_nLiveBytes;
}

void FailAllocation(long long nNth)
{
    if (nNth > 0)
        s_bFailed = false;
    s_nUntilFailure = nNth;
}

bool AllocationFailed()
{
    return s_bFailed;
}

void* operator new(std::size_t nSize)
{
    void* p = Allocate(nSize);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t nSize)
{
    return operator new(nSize);
}

void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize);
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
