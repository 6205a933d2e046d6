#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The large horizontal slider with a two-channel output level meter (style 9), 180 x 30: the
    meter bars run along the track between the thumb's two tabs.

    Threads: message thread only.
*/
class QRVSliderHorizontalMeterLargeLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderHorizontalMeterLargeLayerGroup();

    /** The look for the knob with its layers, bottom to top two modulation-lines layers (one
        per meter bar), the track with its meter child and the thumb (buffered to an image), not
        yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalMeterLargeLayerGroup)
};
