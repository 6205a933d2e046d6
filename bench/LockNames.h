#pragma once

#include <juce_core/juce_core.h>
#include <algorithm>
#include <random>

/** Names for hostile inputs: many distinct names that sort in a chosen order. */
namespace LockNames
{
    enum class Order
    {
        ascending,
        descending,
        random
    };

    /** numNames names, prefix followed by a zero-padded number, in the given order (random: the
        same shuffle every time). */
    inline juce::StringArray make (int numNames, Order order, const juce::String& prefix)
    {
        std::vector<int> numbers ((size_t) numNames);

        for (int i = 0; i < numNames; ++i)
            numbers[(size_t) i] = order == Order::descending ? numNames - 1 - i : i;

        if (order == Order::random)
            std::shuffle (numbers.begin(), numbers.end(), std::mt19937 (20261214));

        juce::StringArray names;
        names.ensureStorageAllocated (numNames);

        for (const auto number : numbers)
            names.add (prefix + juce::String (number).paddedLeft ('0', 7));

        return names;
    }
}
