#pragma once

#include <memory>

#include "gui/styles/QRVSliderLayerGroupBase.h"

/**
    The large vertical slider with a two-channel output level meter (style 10), 40 x 176: the
    meter bars run up the track between the thumb's two tabs.

    Threads: message thread only.
*/
class QRVSliderVerticalMeterLargeLayerGroup : public QRVSliderLayerGroupBase
{
public:
    QRVSliderVerticalMeterLargeLayerGroup();

    /** The look for the knob with its layers, bottom to top two modulation-lines layers (one
        per meter bar), the track with its meter child and the thumb (buffered to an image), not
        yet installed in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalMeterLargeLayerGroup)
};
