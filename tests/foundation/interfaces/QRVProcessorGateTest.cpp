#include <gtest/gtest.h>

#include "foundation/interfaces/QRVProcessorGate.h"

#include <memory>

// The library counts open gates to know whether more than one processor lives: a gate counts from
// its making until it is closed or destroyed, whichever comes first, and only once.
TEST (QRVProcessorGate, CountsEachGateFromItsMakingUntilItClosesOrGoes)
{
    const auto before = QRVProcessorGate::countOpen();

    auto closedFirst = std::make_unique<QRVProcessorGate>();
    auto destroyedOpen = std::make_unique<QRVProcessorGate>();
    EXPECT_EQ (QRVProcessorGate::countOpen(), before + 2);

    closedFirst->close();
    EXPECT_EQ (QRVProcessorGate::countOpen(), before + 1);
    closedFirst->close();
    EXPECT_EQ (QRVProcessorGate::countOpen(), before + 1);

    closedFirst.reset();
    EXPECT_EQ (QRVProcessorGate::countOpen(), before + 1);

    destroyedOpen.reset();
    EXPECT_EQ (QRVProcessorGate::countOpen(), before);
}
