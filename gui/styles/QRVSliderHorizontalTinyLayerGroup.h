#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The tiny horizontal slider (style 11): a sunken track with a bar thumb, 130 x 22, the knob
    at the right and the label centred under it.

    Threads: message thread only.
*/
class QRVSliderHorizontalTinyLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalTinyLayerGroup();

    /** The look for the knob with its layers, bottom to top track, modulation lines and thumb
        (track and thumb buffered to images), not yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTinyLayerGroup)
};
