#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/styles/QRVRotaryKnobFace.h"
#include "gui/drawing/QRVShadowRenderer.h"

class QRVParameterKnob;

/**
    The face of the gear knob: a rim, a face with an angular steel sweep, a gear outline that turns
    with the value (upright at the middle of the range), a metallic cap whose sweep turns 0.8 of a
    revolution over the range and a value pointer. It has a light and a dark look, chosen by the
    theme mode at each paint.

    The style sets the centre, the gear outline and one shadow in each of the four renderers before
    the first paint. Each shadow is blurred when it is first drawn and then drawn from its
    renderer's cache until what it was made for changes: the knob's size, the face centre, the
    gear outline or, for the gear's shadow, the angle the outline is turned to. A repaint that
    changes none of these blurs nothing, and painting changes nothing else.

    Threads: message thread only.
*/
class QRVRotaryGearKnob : public QRVRotaryKnobFace
{
public:
    /** The rim's diameter, which every paint sets as the knob diameter. */
    static constexpr float rimDiameter = 42.0f;

    /** A face for the knob (not owned), of diameter rimDiameter. */
    explicit QRVRotaryGearKnob (QRVParameterKnob& ownerKnob);
    ~QRVRotaryGearKnob() override;

    /** The gear's outline in layer coordinates as it stands at the middle of the range. */
    void setGearOutline (const juce::Path& outline);

    /** The shadows of the rim and of the gear in the light and in the dark look. */
    QRVShadowRenderer& getLightRimShadow() noexcept { return lightRimShadow; }
    QRVShadowRenderer& getLightGearShadow() noexcept { return lightGearShadow; }
    QRVShadowRenderer& getDarkRimShadow() noexcept { return darkRimShadow; }
    QRVShadowRenderer& getDarkGearShadow() noexcept { return darkGearShadow; }

    void paint (juce::Graphics& g) override;

private:
    /** What a shadow's cache was made for; a cache made for other inputs is made again. */
    struct ShadowInputs
    {
        juce::Rectangle<int> bounds;
        juce::Point<float> centre;
        float angle = 0.0f;
        int outline = 0; ///< the gear outline's generation

        bool operator== (const ShadowInputs& other) const noexcept;
    };

    void renderShadow (juce::Graphics& g,
                       QRVShadowRenderer& renderer,
                       ShadowInputs& madeFor,
                       const ShadowInputs& inputs,
                       const juce::Path& shape);

    juce::Path gearOutline;
    int outlineGeneration = 0;
    QRVShadowRenderer lightRimShadow, lightGearShadow, darkRimShadow, darkGearShadow;
    ShadowInputs lightRimMadeFor, lightGearMadeFor, darkRimMadeFor, darkGearMadeFor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryGearKnob)
};
