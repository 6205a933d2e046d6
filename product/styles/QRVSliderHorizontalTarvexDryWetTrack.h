#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The track of the product's dry/wet slider: the "DRY" caption left of it and a thin rounded
    bar, the same in both theme modes.

    Threads: message thread only.
*/
class QRVSliderHorizontalTarvexDryWetTrack : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalTarvexDryWetTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTarvexDryWetTrack)
};
