/*
 * Picks the colour that alternates with steel in the inherited cap sweep.
 */
#include "gui/styles/QRVRotaryLightSteelMiniKnob.h"

const juce::Colour QRVRotaryLightSteelMiniKnob::capSweepColour { 0xffa3aec2 };

QRVRotaryLightSteelMiniKnob::QRVRotaryLightSteelMiniKnob (QRVParameterKnob& owner)
    : QRVRotarySteelMiniKnob (owner, capSweepColour)
{
}
