#include "processor/processing/QRVFadeRequests.h"

void QRVFadeRequests::requestFadeIn() noexcept
{
    auto present = word.load (std::memory_order_relaxed);

    while (! word.compare_exchange_weak (present,
                                         ((present + resumeStep) | fadeInBit) & ~suspendedBit,
                                         std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
    {
    }
}

void QRVFadeRequests::requestFadeOut() noexcept
{
    auto present = word.load (std::memory_order_relaxed);

    while (! word.compare_exchange_weak (present,
                                         (present | fadeOutBit) & ~fadeInBit,
                                         std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
    {
    }
}

QRVFadeRequests::Taken QRVFadeRequests::take() noexcept
{
    const auto taken = word.fetch_and (~(fadeOutBit | fadeInBit), std::memory_order_acq_rel);
    return { (taken & fadeOutBit) != 0, (taken & fadeInBit) != 0, taken & countMask };
}

void QRVFadeRequests::suspendUnlessResumedSince (juce::uint32 resumes) noexcept
{
    // Another thread changing the word makes the exchange fail: it is tried again while the count
    // still matches (a new fade-out request does not stop the suspension; a fade-in does).
    auto present = word.load (std::memory_order_relaxed);

    while ((present & countMask) == resumes && (present & suspendedBit) == 0)
        if (word.compare_exchange_weak (present,
                                        present | suspendedBit,
                                        std::memory_order_acq_rel,
                                        std::memory_order_relaxed))
            return;
}
