#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The fade requests that other threads hand to the audio thread, and the suspension of the
    output that ends a fade-out, in one atomic word: the suspension, a fade-out request, a
    fade-in request, a cut, the number of callers holding the output suspended, a count of the
    fade-ins requested so far and a count of the fade-outs.

    A caller that suspends the output to change what is rendered holds it until it resumes: a
    fade-in is requested only as the last holder lets go, in the same step, so two callers whose
    changes overlap (a host's restore on its thread, a setting changed on the message thread)
    both finish before the output is heard again.

    Each fade-out request gets its number from the count; take() hands the audio thread the
    number of the last one it takes, so a waiter can tell the end of its own fade-out (or of a
    later one) from the end of an earlier one.

    The audio thread takes both requests together with the count in one step, and suspends the
    output only while the count is still the one it took with the fade-out: a fade-in requested
    after that, even while the block that ends the fade-out is running, wins, and only a later
    fade-out request suspends the output again.

    A cut suspends the output at once, wherever a fade-out stands: for a thread that must change
    what is rendered before its fade-out ended. The audio thread takes it as a request of its own
    and takes the output from where it stands down to silence; a block that finds it only once it
    has rendered did so from what the thread changed, and discards what it rendered.

    Threading: the requests, cut(), isSuspended(), isHeld() and isHeldSuspended() from any
    thread; hasRequests(), isCutPending(), take() and suspendUnlessResumedSince() from the audio
    thread only, and dropCut() where no block runs.
    Lock-free; nothing waits or allocates.
*/
class QRVFadeRequests
{
public:
    /** What take() found. */
    struct Taken
    {
        bool fadeOut = false;
        bool fadeIn = false;
        bool cut = false;
        /** The count of fade-ins requested so far, for suspendUnlessResumedSince(). */
        juce::uint32 resumes = 0;
        /** The number of the last fade-out requested so far. */
        juce::uint32 fadeOuts = 0;
    };

    QRVFadeRequests() = default;

    /** Counts one more holder of the suspension; returns whether the output was suspended as it
        did. Up to 255 holders at once are counted; more count as 255. */
    bool hold() noexcept;

    /** Lets go of one hold. Once none is left (or none was held), raises the fade-in request,
        counts it and lifts the suspension, in the same step; returns whether it did. A fade-out
        request that is up stays up: taken together, the fade-in comes after it. */
    bool letGoAndRequestFadeIn() noexcept;

    /** Raises the fade-out request and takes back a fade-in request that is up: the fade-out
        comes after it. Returns the request's number, which take() hands on with it (numbers
        wrap: compare them with isSameOrLater()). */
    juce::uint32 requestFadeOut() noexcept;

    /** Suspends the output at once and raises the cut, which the audio thread takes with the
        requests: the output goes from where it stands down to silence rather than on with a
        fade-out. Until the next fade-in request the output stays suspended. */
    void cut() noexcept;

    /** Takes back a cut that the audio thread has not taken, and leaves the suspension: for a
        stream that starts from nothing, which has no output for the cut to take down. Only
        while no block runs. */
    void dropCut() noexcept { word.fetch_and (~cutBit, std::memory_order_acq_rel); }

    /** Whether fade-out number `number` is `reference` or was requested after it. */
    static bool isSameOrLater (juce::uint32 number, juce::uint32 reference) noexcept
    {
        return (juce::int32) (number - reference) >= 0;
    }

    /** Whether any request or a cut is up; a plain load, as nearly every block finds all down. */
    bool hasRequests() const noexcept
    {
        return (word.load (std::memory_order_relaxed) & (fadeOutBit | fadeInBit | cutBit)) != 0;
    }

    /** Whether a cut is up that take() has not taken yet. Sequentially consistent: a block that
        rendered and finds none afterwards rendered before any change that follows a cut. */
    bool isCutPending() const noexcept { return (word.load() & cutBit) != 0; }

    /** Takes the requests and the cut down and returns them with the count of fade-ins that goes
        with them. */
    Taken take() noexcept;

    /** Suspends the output unless a fade-in was requested since the take() that returned
        `resumes`; returns whether the output is suspended as it returns (by this call or by a
        cut). */
    bool suspendUnlessResumedSince (juce::uint32 resumes) noexcept;

    /** Whether any caller holds the output suspended (or is fading it out to hold it). Any
        thread. */
    bool isHeld() const noexcept { return (word.load (std::memory_order_acquire) & holderMask) != 0; }

    /** Whether the output is suspended and a caller still holds it so: a change is under way,
        and the output resumes once its last holder lets go. Any thread. */
    bool isHeldSuspended() const noexcept
    {
        const auto present = word.load (std::memory_order_acquire);
        return (present & suspendedBit) != 0 && (present & holderMask) != 0;
    }

    /** Whether the output is suspended: from a successful suspendUnlessResumedSince() or a cut
        until the next fade-in request. */
    bool isSuspended() const noexcept { return (word.load (std::memory_order_acquire) & suspendedBit) != 0; }

private:
    // The holders take the eight bits above the four flags. The fade-in count takes the bits
    // above them up to bit 31 and wraps; only its equality matters, and no fade-out lasts for
    // 2^20 fade-in requests. The fade-out count takes the upper 32 bits.
    static constexpr juce::uint64 suspendedBit = 1, fadeOutBit = 2, fadeInBit = 4, cutBit = 8;
    static constexpr juce::uint64 holderStep = 16, holderMask = 0xff * holderStep, resumeStep = 0x100 * holderStep;
    static constexpr juce::uint64 countMask = 0xffffffffu & ~(resumeStep - 1);
    static constexpr int fadeOutShift = 32;
    static constexpr juce::uint64 fadeOutStep = (juce::uint64) 1 << fadeOutShift;

    std::atomic<juce::uint64> word { 0 };
    static_assert (std::atomic<juce::uint64>::is_always_lock_free, "the audio thread takes the word");

    JUCE_DECLARE_NON_COPYABLE (QRVFadeRequests)
};
