#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobLayerBase.h"
#include "processor/modulation/QRVModulationManager.h"

class QRVParameterKnob;

/**
    The top layer of the rotary looks: a thin value track around the knob face with the value arc
    and a value tick and, when the knob's parameter is modulated by the modulator slot its container
    shows, an inner ring with the modulation depth, the depth modulator's range beyond it and end
    markers.

    The value arc runs to the parameter's modulated value, the tick stays at the knob's own value.
    Arcs are limited to the knob's rotary sweep. Track and value colours swap between the dark and
    the light theme. The modulation ring shows only for a knob bound to a parameter that sits in a
    container showing a modulator slot (QRVModulationSlotDisplay) whose connection to the parameter
    exists in the graph.

    The layer is buffered to an image and repaints on the modulation manager's selection changes
    and on changes of its own parameter's shown slot. It needs the knob's processor services.

    Threads: message thread only.
*/
class QRVRotaryModulationRings : public QRVKnobLayerBase,
                                 public QRVModulationManager::Listener
{
public:
    /** Where the rings go, in layer pixels; all zero until the style sets them. */
    struct Geometry
    {
        juce::Point<float> ringsCentre; ///< centre of every arc
        float depthRingWidth = 0.0f;    ///< stroke thickness of the depth ring and its markers
        float depthRingGap = 0.0f;      ///< added to the depth ring's radius
        float valueTrackWidth = 0.0f;   ///< stroke thickness of the track, value arc and tick
        float faceDiameter = 0.0f;      ///< diameter of the face the rings surround
        float valueTrackRadius = 0.0f;  ///< radius of the value track
    };

    /** The colour of the depth ring's end markers. */
    static const juce::Colour markerColour;

    /** Rings around the knob (not owned), on the knob's processor services; registered with the
        modulation manager and buffered to an image. */
    explicit QRVRotaryModulationRings (QRVParameterKnob& ownerKnob);
    ~QRVRotaryModulationRings() override;

    void setGeometry (const Geometry& newGeometry) { geometry = newGeometry; }

    /** The depth ring's radius: half its width plus half the face diameter plus the gap. */
    float getDepthRingRadius() const noexcept;

    /** The modulator slot the knob's container shows; -1 outside such a container. */
    int getShownModulationSlot() const;

    //==============================================================================================
    /** Repaints the whole layer. */
    void modulatorSelectionChanged() override;

    /** Repaints the whole layer when the change is of the knob's parameter at the shown slot. */
    void modulationChanged (int parameterIndex, int modulatorIndex) override;

    void paint (juce::Graphics& g) override;

private:
    void _paintModulation (juce::Graphics& g, double proportion, int slot);
    void _strokeArc (juce::Graphics& g,
                     float radius,
                     float fromAngle,
                     float toAngle,
                     const juce::PathStrokeType& stroke);
    float _angle (double proportion) const;

    Geometry geometry;
    juce::Path arc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryModulationRings)
};
