/*
 * Queues floats in a ring whose write and read indices alone tell how full it is. write advances
 * one index and read the other, while read and peek share copyOut, which checks the whole span
 * before it copies.
 */
#include "toolkit/io/SampleFifo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

// The old pointer is overwritten without being freed, so storage from an earlier init must be
// released first.
SampleFifo* SampleFifo::init (int capacity) noexcept
{
    data = nullptr;
    size = 0;
    writeIndex = readIndex = 0;

    // The largest int is refused because capacity + 1 would overflow.
    if (capacity <= 0 || capacity == std::numeric_limits<int>::max())
        return this;

    data = new (std::nothrow) float[static_cast<std::size_t> (capacity) + 1]();

    if (data != nullptr)
        size = capacity + 1;

    return this;
}

void SampleFifo::release() noexcept { delete[] data; }

void SampleFifo::clear() noexcept
{
    writeIndex = readIndex = 0;

    if (size > 0)
        std::fill (data, data + size, 0.0f);
}

int SampleFifo::availableToRead() const noexcept
{
    // Negative once the writer has wrapped and the reader has not: with size 5, write 1 and read
    // 4, -3 becomes 2.
    const int count = writeIndex - readIndex;
    return count < 0 ? count + size : count;
}

int SampleFifo::availableToWrite() const noexcept
{
    const int count = readIndex - writeIndex - 1;
    return count < 0 ? count + size : count;
}

bool SampleFifo::write (const float* src, int n) noexcept
{
    if (n < 0 || n > availableToWrite())
        return false;

    const int w = writeIndex;

    // The comparison is strict so that a block ending exactly at the last slot takes the other
    // branch, which sets the index to 0 and not to size.
    if (w + n < size)
    {
        std::copy (src, src + n, data + w);
        writeIndex = w + n;
    }
    else
    {
        const int first = size - w;
        std::copy (src, src + first, data + w);
        std::copy (src + first, src + n, data);
        writeIndex = w + n - size;
    }

    return true;
}

int SampleFifo::copyOut (float* dst, int n, int start) const noexcept
{
    if (n < 0 || start < 0 || start >= size)
        return -1;

    const int w = writeIndex;
    const auto end = static_cast<std::int64_t> (start) + n;

    if (end < size)
    {
        // The write slot must lie outside the span; a span may end just before it, and an empty
        // one passes.
        if (start <= w && w < end)
            return -1;

        std::copy (data + start, data + end, dst);
        return static_cast<int> (end);
    }

    const auto wrapped = end - size;

    // The span now covers start to size - 1 and 0 to wrapped - 1, and the write slot must be in
    // neither. With size 5, start 3 and n = 4, wrapped is 2, so only w = 2 passes.
    if (w >= start || w < wrapped)
        return -1;

    const int first = size - start;
    std::copy (data + start, data + size, dst);
    std::copy (data, data + wrapped, dst + first);
    return static_cast<int> (wrapped);
}

bool SampleFifo::read (float* dst, int n) noexcept
{
    const int next = copyOut (dst, n, readIndex);

    if (next < 0)
        return false;

    readIndex = next;
    return true;
}

bool SampleFifo::peek (float* dst, int n, int offset) const noexcept
{
    // An offset addresses a slot only while it is less than one full ring either way; the start
    // then comes back into the ring by one addition or subtraction of size. Anything further
    // lies outside the storage and is refused.
    if (offset <= -size || offset >= size)
        return false;

    int start = readIndex + offset;

    if (start < 0)
        start += size;
    else if (start >= size)
        start -= size;

    return copyOut (dst, n, start) >= 0;
}
