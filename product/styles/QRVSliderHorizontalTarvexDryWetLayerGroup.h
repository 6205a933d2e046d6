#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The product's dry/wet slider (style 13, QRVKnobStyle::tarvexDryWet): a 212 x 24 horizontal
    slider with the "DRY" caption, a thin track, the value bar and a violet pill thumb; the container's value label at its right
    end carries the "WET" suffix.

    Threads: message thread only.
*/
class QRVSliderHorizontalTarvexDryWetLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalTarvexDryWetLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (none buffered), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

    /** Hands createFor to the framework's style factory as the look of QRVKnobStyle::tarvexDryWet,
        which the framework holds no look of its own for. Called before a knob is set to that
        style; calling it again changes nothing. */
    static void registerWithStyleFactory() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTarvexDryWetLayerGroup)
};
