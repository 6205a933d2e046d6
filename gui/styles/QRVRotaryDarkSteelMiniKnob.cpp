/*
 * Supplies only the sweep colour; the drawing itself is inherited from the steel mini face.
 */
#include "gui/styles/QRVRotaryDarkSteelMiniKnob.h"

const juce::Colour QRVRotaryDarkSteelMiniKnob::capSweepColour { 0xff272c33 };

QRVRotaryDarkSteelMiniKnob::QRVRotaryDarkSteelMiniKnob (QRVParameterKnob& owner)
    : QRVRotarySteelMiniKnob (owner, capSweepColour)
{
}
