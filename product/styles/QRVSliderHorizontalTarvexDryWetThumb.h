#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the product's dry/wet slider: a vertical violet pill 6 pixels wide and 17 high
    centred on the value position, shading from light at its top left to deep at its bottom
    right, with a lighter rim; the same in both theme modes.

    Threads: message thread only.
*/
class QRVSliderHorizontalTarvexDryWetThumb : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalTarvexDryWetThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

    /** The pill's left edge for the owner knob's value: 3 pixels left of the value position. */
    float getPillX() const;

private:
    juce::ColourGradient fillGradient; ///< end points follow the pill at each paint
    juce::ColourGradient outlineGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalTarvexDryWetThumb)
};
