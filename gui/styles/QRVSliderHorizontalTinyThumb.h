#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the tiny slider: a short bar across the track at the value position (rounded to
    whole pixels), cut to the rounded track. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalTinyThumb : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalTinyThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTinyThumb)
};
