#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the large vertical meter slider, dark mode only: two small shaded tabs at the
    value position, one left and one right of the meter bars. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderVerticalMeterLargeThumb : public QRVSliderLayerBase
{
public:
    QRVSliderVerticalMeterLargeThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalMeterLargeThumb)
};
