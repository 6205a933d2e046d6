#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The small vertical slider (style 7): a sunken upright track with a band thumb, 34 x 92.

    Threads: message thread only.
*/
class QRVSliderVerticalSmallLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderVerticalSmallLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (track and thumb buffered to images), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalSmallLayerGroup)
};
