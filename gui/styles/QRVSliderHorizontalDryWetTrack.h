#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The track of the dry/wet slider, dark mode only: the "DRY" caption and a sunken rounded
    track. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalDryWetTrack : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalDryWetTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalDryWetTrack)
};
