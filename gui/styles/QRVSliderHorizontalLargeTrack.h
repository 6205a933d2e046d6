#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The track of the large horizontal slider: a raised rounded bar (corner 4) over its soft
    shadow, light grey-blue in dark mode and near white in light mode. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalLargeTrack : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalLargeTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

protected:
    /** A track like this one whose light mode draws another shadow preset. */
    QRVSliderHorizontalLargeTrack (QRVProcessorInterface* processorInterface,
                                   QRVParameterKnob* ownerKnob,
                                   int lightShadowPreset);

private:
    int lightShadowPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalLargeTrack)
};
