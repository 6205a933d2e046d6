#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The large horizontal slider (style 8): a raised track with a gripped thumb, 189 x 48 with
    the label below.

    Threads: message thread only.
*/
class QRVSliderHorizontalLargeLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalLargeLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (track and thumb buffered to images), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalLargeLayerGroup)
};
