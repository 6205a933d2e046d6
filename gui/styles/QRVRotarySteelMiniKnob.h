#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/styles/QRVRotaryKnobFace.h"
#include "gui/drawing/QRVShadowRenderer.h"

class QRVParameterKnob;

/**
    The face of a steel mini knob: a ringed steel disc with soft shadows, a metallic cap whose
    angular colour sweep turns with the value (0.72 of a revolution over the range, at rest at the
    top of the range), two crescent highlights and a short value pointer.

    The light and the dark mini knob differ only in the second colour of the cap's sweep; the look
    does not depend on the theme. The style sets the centre, the diameter and one shadow in each of
    the three renderers before the first paint; the shadows of the circles are blurred once and
    then only drawn from the renderers' caches.

    Threads: message thread only.
*/
class QRVRotarySteelMiniKnob : public QRVRotaryKnobFace
{
public:
    /** A face for the knob (not owned) whose cap sweep alternates a steel blue with the given
        colour (opaque). */
    QRVRotarySteelMiniKnob (QRVParameterKnob& ownerKnob, juce::Colour capSweepColour);
    ~QRVRotarySteelMiniKnob() override;

    /** The two shadows under the outer disc and the one under the cap. */
    QRVShadowRenderer& getOuterShadowA() noexcept { return outerShadowA; }
    QRVShadowRenderer& getOuterShadowB() noexcept { return outerShadowB; }
    QRVShadowRenderer& getCapShadow() noexcept { return capShadow; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour capSweepColour;
    QRVShadowRenderer outerShadowA, outerShadowB, capShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotarySteelMiniKnob)
};
