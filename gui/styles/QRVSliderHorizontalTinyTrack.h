#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The track of the tiny slider: a sunken rounded track, the same in both modes. Buffered to an
    image.

    Threads: message thread only.
*/
class QRVSliderHorizontalTinyTrack : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalTinyTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTinyTrack)
};
