#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The track of the small vertical slider: a sunken rounded track, the same in both modes.
    Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderVerticalSmallTrack : public QRVSliderLayerBase
{
public:
    QRVSliderVerticalSmallTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalSmallTrack)
};
