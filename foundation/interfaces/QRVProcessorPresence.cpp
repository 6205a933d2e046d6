#include "foundation/interfaces/QRVProcessorPresence.h"

std::atomic<int> QRVProcessorPresence::numPresent { 0 };
std::atomic<juce::int64> QRVProcessorPresence::lastWentAtTicks { 0 };

QRVProcessorPresence::QRVProcessorPresence() noexcept { numPresent.fetch_add (1); }

QRVProcessorPresence::~QRVProcessorPresence()
{
    lastWentAtTicks.store (juce::Time::getHighResolutionTicks());
    numPresent.fetch_sub (1);
}

int QRVProcessorPresence::count (int graceMs) noexcept
{
    // Before any processor has gone the stamp is zero, as long ago as the clock goes: no grace
    // reaches it.
    const auto present = numPresent.load();
    const auto msSince =
        juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - lastWentAtTicks.load())
        * 1000.0;
    return msSince < (double) graceMs ? present + 1 : present;
}
