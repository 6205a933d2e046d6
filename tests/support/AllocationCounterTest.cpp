#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include <memory>
#include <thread>
#include <vector>

// The zero-allocation checks of other tests mean something only if the counter sees allocations.
TEST (AllocationCounter, CountsAllocationsOfTheCallingThreadOnly)
{
    std::thread other ([] {
        for (int i = 0; i < 100; ++i)
            std::vector<int> elsewhere (10);
    });

    AllocationCounter::ScopedCount count;
    auto single = std::make_unique<int> (1);
    std::vector<double> vector (100);
    other.join();

    EXPECT_EQ (count.getCount(), 2u);
}
