#pragma once

#include <juce_graphics/juce_graphics.h>

/** Two tones of one colour for drawing a modulation state: first the lighter, second the darker. */
struct QRVColourPair
{
    juce::Colour first;
    juce::Colour second;
};
