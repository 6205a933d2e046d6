#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The framework's dry/wet slider (style 12): the "DRY" caption, a sunken track and a white bar
    thumb, 317 x 20; the container's value label carries the "WET" suffix.

    Threads: message thread only.
*/
class QRVSliderHorizontalDryWetLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalDryWetLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (track and thumb buffered to images), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalDryWetLayerGroup)
};
