#pragma once

#include "gui/styles/QRVSliderHorizontalLargeThumb.h"

/**
    The thumb of the small horizontal slider: the large slider's thumb at 8 x 16 with a smaller
    grip, and no shadow in light mode. Buffered to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalSmallThumb : public QRVSliderHorizontalLargeThumb
{
public:
    QRVSliderHorizontalSmallThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalSmallThumb)
};
