#include "processor/processing/QRVFadeRequests.h"

bool QRVFadeRequests::hold() noexcept
{
    auto present = word.load (std::memory_order_relaxed);

    while (! word.compare_exchange_weak (present,
                                         (present & holderMask) == holderMask ? present : present + holderStep,
                                         std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
    {
    }

    return (present & suspendedBit) != 0;
}

bool QRVFadeRequests::letGoAndRequestFadeIn() noexcept
{
    auto present = word.load (std::memory_order_relaxed);
    auto next = present;
    bool last = false;

    // The count wraps within its own bits, clear of the fade-out count above them.
    do
    {
        const auto holders = present & holderMask;
        last = holders <= holderStep;
        next = present - (holders != 0 ? holderStep : 0);

        if (last)
            next = (((next & ~countMask) | ((next + resumeStep) & countMask)) | fadeInBit) & ~suspendedBit;
    } while (! word.compare_exchange_weak (present, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    return last;
}

juce::uint32 QRVFadeRequests::requestFadeOut() noexcept
{
    auto present = word.load (std::memory_order_relaxed);
    auto next = present;

    do
        next = ((present + fadeOutStep) | fadeOutBit) & ~fadeInBit;
    while (! word.compare_exchange_weak (present, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    return (juce::uint32) (next >> fadeOutShift);
}

void QRVFadeRequests::cut() noexcept
{
    // Sequentially consistent, as isCutPending(): what the caller changes after this comes after
    // it for every block that looks.
    word.fetch_or (suspendedBit | cutBit);
}

QRVFadeRequests::Taken QRVFadeRequests::take() noexcept
{
    const auto taken = word.fetch_and (~(fadeOutBit | fadeInBit | cutBit), std::memory_order_acq_rel);
    return { (taken & fadeOutBit) != 0,
             (taken & fadeInBit) != 0,
             (taken & cutBit) != 0,
             (juce::uint32) (taken & countMask),
             (juce::uint32) (taken >> fadeOutShift) };
}

bool QRVFadeRequests::suspendUnlessResumedSince (juce::uint32 resumes) noexcept
{
    // Another thread changing the word makes the exchange fail: it is tried again while the count
    // still matches (a new fade-out request does not stop the suspension; a fade-in does).
    auto present = word.load (std::memory_order_relaxed);

    while ((present & countMask) == resumes && (present & suspendedBit) == 0)
        if (word.compare_exchange_weak (present,
                                        present | suspendedBit,
                                        std::memory_order_acq_rel,
                                        std::memory_order_relaxed))
            return true;

    return (present & suspendedBit) != 0;
}
