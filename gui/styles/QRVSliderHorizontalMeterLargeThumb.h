#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the large horizontal meter slider, dark mode only: two small shaded tabs at the
    value position, one above and one below the meter bars. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalMeterLargeThumb : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalMeterLargeThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalMeterLargeThumb)
};
