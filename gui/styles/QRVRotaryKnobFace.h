#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobLayerBase.h"

class QRVParameterKnob;

/**
    The common part of the rotary knob faces: a face centre and diameter set by the style, and the
    knob's present pose (its size, the share of its range its value takes and the pointer angle on
    its rotary sweep), which each face reads at paint time.

    Threads: message thread only.
*/
class QRVRotaryKnobFace : public QRVKnobLayerBase
{
public:
    /** A face for the knob (not owned), on the knob's processor services. */
    explicit QRVRotaryKnobFace (QRVParameterKnob& ownerKnob);
    ~QRVRotaryKnobFace() override;

    /** The face centre in layer coordinates (pixels). */
    void setKnobCentre (juce::Point<float> centre) { knobCentre = centre; }

    /** The outer diameter of the face (pixels). */
    void setKnobDiameter (float diameter) { knobDiameter = diameter; }
    float getKnobDiameter() const noexcept { return knobDiameter; }

protected:
    /** Where the knob stands now. */
    struct Pose
    {
        juce::Rectangle<int> bounds; ///< the knob's local bounds, which shadows are drawn into
        double proportion = 0.0;     ///< share of the range (not limited)
        float angle = 0.0f;          ///< pointer angle, limited to the sweep
    };

    /** The owner knob's pose; paint only while getOwnerKnob() is not null. */
    Pose getPose() const;

    juce::Point<float> knobCentre;
    float knobDiameter = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryKnobFace)
};
