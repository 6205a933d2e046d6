#pragma once

// Waits for a condition by asking it again and again, for the small test hosts that run without
// JUCE. Header only.

#include <chrono>
#include <thread>

/** Asks the condition every 2 ms until it holds or the time-out passes; whether it held. */
template <typename Condition>
bool pollFor (Condition condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}
