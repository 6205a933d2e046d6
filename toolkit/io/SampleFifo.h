#pragma once

/** A single-reader, single-writer first-in-first-out queue of floats in a fixed circular array.

    Writes, reads and peeks move whole blocks or nothing: an amount that does not fit or is not
    there returns false and changes neither the record nor the caller's array. One slot always
    stays free, so equal indices mean empty and the capacity is size - 1.

    A plain record: the caller owns it and calls init and release explicitly. No locking and no
    allocation after init; one writer and one reader must agree on ordering themselves (the
    record makes no thread-safety promise).
*/
struct SampleFifo
{
    SampleFifo() = default;
    /** Neither copied nor moved: a copy would share the storage, and both would release it. */
    SampleFifo (const SampleFifo&) = delete;
    SampleFifo& operator= (const SampleFifo&) = delete;

    float* data = nullptr; ///< circular storage of `size` floats, owned; null when there is none
    int writeIndex = 0;    ///< slot of the next float to write, 0 to size - 1
    int readIndex = 0;     ///< slot of the next float to read, 0 to size - 1
    int size = 0;          ///< capacity + 1, or 0 without storage

    /** Allocates capacity + 1 zeroed slots and empties the queue; returns this record. With
        capacity <= 0, or when the allocation fails, the record has no storage (size 0). */
    SampleFifo* init (int capacity) noexcept;

    /** Frees the storage. The fields stay as they are: init again before further use. */
    void release() noexcept;

    /** Empties the queue and zeroes every slot. */
    void clear() noexcept;

    /** Appends n floats (n >= 0); false, changing nothing, when they do not fit. */
    bool write (const float* src, int n) noexcept;

    /** Removes n floats into dst (n >= 0); false, changing nothing, when fewer are there. */
    bool read (float* dst, int n) noexcept;

    /** Copies n floats starting `offset` slots from the read position without removing them.
        The start is taken round the ring: a negative offset reaches back into slots already
        read, as long as they lie before the write position in ring order. False, changing
        nothing, when the span would reach the write position or the offset is a full ring or
        more either way. */
    bool peek (float* dst, int n, int offset) const noexcept;

    /** Floats ready to read. */
    int availableToRead() const noexcept;

    /** Floats that fit (-1 for a record without storage). */
    int availableToWrite() const noexcept;

private:
    /** The all-or-nothing copy of n slots from `start`, shared by read and peek; returns the
        new read position, or -1 when the span is not readable. */
    int copyOut (float* dst, int n, int start) const noexcept;
};
