#pragma once

#include <juce_core/juce_core.h>

/**
    Thins a stream of vertical blanks out to a frame rate.

    Each blank asks isFrameDue() with the frame interval in force at that moment; a frame is due
    when more than the interval less a 2 ms margin has passed since the last due frame. The margin
    lets a frame that falls due a little before a blank run on that blank, so on a 60 Hz display
    60 frames per second run on every blank, 30 on every second and 15 on every fourth.

    The time of the last due frame starts at 0, so the first blank is always due, and it is kept
    across pauses. The clock is a plain function returning milliseconds, so the throttle neither
    allocates nor locks; tests hand in their own.

    Threads: one thread at a time (the message thread for the framework's components).
*/
class QRVFrameThrottle
{
public:
    /** A monotonic clock in milliseconds. */
    using Clock = double (*)();

    /** How much earlier than one frame interval a frame may already run, in milliseconds. */
    static constexpr double earlyMarginMs = 2.0;

    /** A throttle on the given clock (JUCE's high-resolution millisecond counter by default). */
    explicit QRVFrameThrottle (Clock clockToUse = &juce::Time::getMillisecondCounterHiRes) noexcept;

    /** Replaces the clock; a null clock restores the default. The time of the last frame stays. */
    void setClock (Clock newClock) noexcept;

    /** Reads the clock once. Returns true, and records the time read as the last frame's, when more
        than frameIntervalMs - earlyMarginMs milliseconds have passed since the last due frame;
        otherwise returns false and records nothing. */
    bool isFrameDue (double frameIntervalMs) noexcept;

    /** The clock's time of the last due frame, 0 before the first. */
    double getLastFrameTime() const noexcept { return lastFrameTime; }

private:
    Clock clock;
    double lastFrameTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE (QRVFrameThrottle)
};
