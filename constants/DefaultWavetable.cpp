/*
 * Defines four constant strings that identify one wavetable: a display text, two different UUID
 * texts and a lookup key.
 */
#include "constants/DefaultWavetable.h"

namespace DefaultWavetable
{
    const juce::String displayName { "Saw Square Sine" };
    const juce::String uuid { "31731208-35fa-fce8-9d01-5be16dbc5df7" };
    const juce::String alternateUuid { "bad2dc1a-9e00-0000-0000-000000000000" };
    const juce::String key { "default_wavetable_saw_square_sine" };
}
