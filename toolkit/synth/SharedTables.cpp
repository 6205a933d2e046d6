/*
 * Keeps one reference-counted block for each shared table, built on demand. Acquire and release
 * each hold that table's lock throughout, so a second thread asking for a table waits until its
 * builder has finished.
 */
#include "toolkit/synth/SharedTables.h"

#include "toolkit/synth/NoiseGenerator.h"
#include "toolkit/synth/SharedTableLocks.h"
#include "toolkit/transforms/TransformFrontEnds.h"

#include <cstdlib>

namespace
{
    constexpr int tableCount = 5;

    // Guarded by the table's lock.
    void* tables[tableCount] {};
    int users[tableCount] {};
}

void* sharedTableAcquire (SharedTable table, std::size_t bytes, SharedTableBuilder build, int* usersBefore) noexcept
{
    const int index = static_cast<int> (table);
    const toolkit_detail::SharedTableLock lock (index);

    if (usersBefore != nullptr)
        *usersBefore = users[index];

    // Tests the pointer and not the count, so after a failed allocation the next acquire tries
    // again even with users already counted.
    if (tables[index] == nullptr)
    {
        tables[index] = std::calloc (bytes, 1);

        if (tables[index] != nullptr && build != nullptr)
            build (tables[index]);
    }

    ++users[index];
    return tables[index];
}

void sharedTableRelease (SharedTable table) noexcept
{
    const int index = static_cast<int> (table);
    const toolkit_detail::SharedTableLock lock (index);

    if (users[index] <= 0)
        return;

    // The count is still 1 here and drops below, under the same lock.
    if (users[index] == 1 && tables[index] != nullptr)
    {
        std::free (tables[index]);
        tables[index] = nullptr;
    }

    --users[index];
}

int sharedTableUsers (SharedTable table) noexcept
{
    const int index = static_cast<int> (table);
    const toolkit_detail::SharedTableLock lock (index);
    return users[index];
}

void buildFilterNoiseTable (void* table) noexcept
{
    auto* values = static_cast<float*> (table);
    NoiseGenerator noise;
    noise.init();
    noise.setColoured (1);
    noise.render (values, 4096);
    vectorScale (values, 3.0000001e-15f, 4096);
}
