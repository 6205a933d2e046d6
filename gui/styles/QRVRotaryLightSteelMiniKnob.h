#pragma once

#include "gui/styles/QRVRotarySteelMiniKnob.h"

/**
    The face of the light steel mini knob: a steel mini knob whose cap sweep alternates steel blue
    with light grey (0xffa3aec2).

    Threads: message thread only.
*/
class QRVRotaryLightSteelMiniKnob : public QRVRotarySteelMiniKnob
{
public:
    /** The face for the knob (not owned). */
    explicit QRVRotaryLightSteelMiniKnob (QRVParameterKnob& ownerKnob);

    /** The second colour of the cap sweep. */
    static const juce::Colour capSweepColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryLightSteelMiniKnob)
};
