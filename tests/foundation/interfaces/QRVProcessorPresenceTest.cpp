#include <gtest/gtest.h>

#include "foundation/interfaces/QRVProcessorPresence.h"

#include <chrono>
#include <memory>
#include <thread>

// The library counts the processors that exist to know whether the teardown of the only one could
// be waiting for its work: each counts from its making until it goes, in any order.
TEST (QRVProcessorPresence, CountsEachProcessorFromItsMakingUntilItGoes)
{
    const auto before = QRVProcessorPresence::count();

    auto first = std::make_unique<QRVProcessorPresence>();
    auto second = std::make_unique<QRVProcessorPresence>();
    EXPECT_EQ (QRVProcessorPresence::count(), before + 2);

    first.reset();
    EXPECT_EQ (QRVProcessorPresence::count(), before + 1);

    auto third = std::make_unique<QRVProcessorPresence>();
    EXPECT_EQ (QRVProcessorPresence::count(), before + 2);

    second.reset();
    third.reset();
    EXPECT_EQ (QRVProcessorPresence::count(), before);
}

// A processor's wrapper goes on tearing itself down for a moment after the processor has gone: asked
// with a grace, the count includes the last one that went for that long after it went, and only then.
TEST (QRVProcessorPresence, CountsTheLastOneThatWentOnlyWithinAGrace)
{
    const auto before = QRVProcessorPresence::count();

    auto staying = std::make_unique<QRVProcessorPresence>();
    std::make_unique<QRVProcessorPresence>().reset();

    EXPECT_EQ (QRVProcessorPresence::count(), before + 1);
    EXPECT_EQ (QRVProcessorPresence::count (60000), before + 2);

    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_EQ (QRVProcessorPresence::count (10), before + 1);
    EXPECT_EQ (QRVProcessorPresence::count (60000), before + 2);

    staying.reset();
    EXPECT_EQ (QRVProcessorPresence::count (60000), before + 1);
    EXPECT_EQ (QRVProcessorPresence::count(), before);
}
