#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
    A ring of N values (N set by setLength) with a write position, and the largest value in it:
    the same answer as scanning the whole ring after every write, in amortised constant time per
    write whatever N is.

    Besides the ring it keeps the values that can still become the maximum, in falling order, each
    with the write at which its slot is next overwritten; a write drops the entry whose slot it
    overwrites and the entries its value outranks.

    Threading: one thread at a time. setLength allocates when the ring grows beyond any length it
    had before, otherwise nothing; restart, push and skip allocate nothing, take no lock, and
    restart costs O(N).
*/
class QRVSlidingMaximum
{
public:
    /** Resizes the ring to numValues: values already in it keep their slots, added slots hold 0.
        Then restarts. */
    void setLength (size_t numValues)
    {
        ring.resize (numValues, 0.0f);
        candidates.resize (numValues);
        restart();
    }

    /** The ring's length. */
    size_t getLength() const noexcept { return ring.size(); }

    /** Moves the write position back to slot 0, keeping the ring's values. */
    void restart() noexcept
    {
        writeCount = 0;
        writePosition = 0;
        first = 0;
        count = 0;

        // Slot p is overwritten next by write p.
        for (size_t p = 0; p < ring.size(); ++p)
            add (ring[p], p);
    }

    /** Writes the value (expected to be 0 or more) at the write position, moves the position on
        and returns the maximum of the ring. With a ring of length 0 the value itself.
        Kept out of line: one copy of it serves every caller's loop. */
    [[gnu::noinline, gnu::hot]] float push (float value) noexcept
    {
        const auto length = ring.size();

        if (length == 0)
            return value;

        const auto write = writeCount++;

        // The slot's old value leaves the ring.
        if (count > 0 && at (0).nextOverwrite <= write)
        {
            first = wrapped (first + 1);
            --count;
        }

        ring[writePosition] = value;
        writePosition = wrapped (writePosition + 1);
        add (value, write + length);
        return at (0).value;
    }

    /** Moves the write position on and leaves the slot's value as it is; returns the maximum. */
    float skip() noexcept { return ring.empty() ? 0.0f : push (ring[writePosition]); }

private:
    struct Candidate
    {
        float value = 0.0f;
        std::uint64_t nextOverwrite = 0;
    };

    // Positions and slots stay below twice the length, so one subtraction wraps them: no division
    // in the per-block path.
    size_t wrapped (size_t index) const noexcept { return index < ring.size() ? index : index - ring.size(); }
    Candidate& at (size_t position) noexcept { return candidates[wrapped (first + position)]; }

    void add (float value, std::uint64_t nextOverwrite) noexcept
    {
        // A value no larger than the new one, and leaving the ring earlier, can never be the maximum.
        while (count > 0 && at (count - 1).value <= value)
            --count;

        at (count++) = { value, nextOverwrite };
    }

    std::vector<float> ring;
    std::vector<Candidate> candidates;
    size_t first = 0, count = 0;
    size_t writePosition = 0; // the slot the next write goes to
    std::uint64_t writeCount = 0;
};
