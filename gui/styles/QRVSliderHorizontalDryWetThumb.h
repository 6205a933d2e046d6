#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the dry/wet slider, dark mode only: a white upright bar 4 x 18 centred on the
    value position (rounded to whole pixels). Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalDryWetThumb : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalDryWetThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalDryWetThumb)
};
