#pragma once

#include "gui/styles/QRVRotarySteelMiniKnob.h"

/**
    The face of the dark steel mini knob: a steel mini knob whose cap sweep alternates steel blue
    with dark grey (0xff272c33).

    Threads: message thread only.
*/
class QRVRotaryDarkSteelMiniKnob : public QRVRotarySteelMiniKnob
{
public:
    /** The face for the knob (not owned). */
    explicit QRVRotaryDarkSteelMiniKnob (QRVParameterKnob& ownerKnob);

    /** The second colour of the cap sweep. */
    static const juce::Colour capSweepColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryDarkSteelMiniKnob)
};
