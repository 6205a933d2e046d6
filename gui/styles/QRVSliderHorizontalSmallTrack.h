#pragma once

#include "gui/styles/QRVSliderHorizontalLargeTrack.h"

/**
    The track of the small horizontal slider: the large slider's raised track in its own area,
    with a wider light-mode shadow. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalSmallTrack : public QRVSliderHorizontalLargeTrack
{
public:
    QRVSliderHorizontalSmallTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalSmallTrack)
};
