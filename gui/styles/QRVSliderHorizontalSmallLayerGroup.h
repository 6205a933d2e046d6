#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The small horizontal slider (style 6): a raised track with a gripped thumb, 115 x 46 with
    the label below.

    Threads: message thread only.
*/
class QRVSliderHorizontalSmallLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalSmallLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (track and thumb buffered to images), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalSmallLayerGroup)
};
