#pragma once

#include <juce_core/juce_core.h>

/** Identity of the content library's default wavetable. Per-file copy, built at load. */
namespace DefaultWavetable
{
    static const juce::String displayName   { "Saw Square Sine" };
    static const juce::String uuid          { "31731208-35fa-fce8-9d01-5be16dbc5df7" };
    static const juce::String alternateUuid { "bad2dc1a-9e00-0000-0000-000000000000" };
    static const juce::String key           { "default_wavetable_saw_square_sine" };
}
