#pragma once

#include <cstddef>

/**
    The tables that synthesis units share, one per process (per library): each is built by its
    first user, counted, and freed when the last user releases it; a later user builds it again.

    Threading: acquire and release may run on any thread; each table's lock (created at library
    load) serialises them and guards the table pointer and its count. The table itself is read
    without a lock by a unit that holds a reference. Both functions allocate or free and so belong
    to a unit's set-up and release, never to its processing.
*/
enum class SharedTable
{
    sincKernel,  ///< windowed-sinc kernel, 20480 floats
    filterNoise, ///< state-variable filter noise, 4096 floats
    ladderNoise, ///< ladder filter noise, 4096 floats
    cosine,      ///< half-cycle cosine, 16385 int16
    shaping      ///< pulse edge correction, 4096 floats
};

/** Builds a table in place; its memory arrives zeroed. */
using SharedTableBuilder = void (*) (void* table);

/** Counts one more user of the table, building it into a new zeroed block of `bytes` bytes with
    `build` when it does not exist. Returns the table, or null when it could not be allocated
    (the user is counted all the same, so its release stays balanced). When usersBefore is given,
    it receives the count before this user. */
void* sharedTableAcquire (SharedTable table,
                          std::size_t bytes,
                          SharedTableBuilder build,
                          int* usersBefore = nullptr) noexcept;

/** Counts one user fewer; the release that leaves no user frees the table. A release without a
    matching acquire (a count already at 0) changes nothing. */
void sharedTableRelease (SharedTable table) noexcept;

/** Gives back the reference a unit holds through its table pointer (the table or its silent
    stand-in): one release, then the pointer is cleared, so a second call does nothing. */
template <typename Value>
void sharedTableReleaseHeld (SharedTable table, const Value*& held) noexcept
{
    if (held == nullptr)
        return;

    sharedTableRelease (table);
    held = nullptr;
}

/** Users the table has now (taken under its lock; for tests and diagnostics). */
int sharedTableUsers (SharedTable table) noexcept;

/** Builds a 4096-float noise table: uniform noise through the pink filter of NoiseGenerator
    from a cleared state, scaled by 3.0000001e-15 (the filters' shared input noise). */
void buildFilterNoiseTable (void* table) noexcept;
