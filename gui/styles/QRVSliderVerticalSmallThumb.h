#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the small vertical slider: a band across the track at the value position, cut to
    the rounded track. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderVerticalSmallThumb : public QRVSliderLayerBase
{
public:
    QRVSliderVerticalSmallThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalSmallThumb)
};
