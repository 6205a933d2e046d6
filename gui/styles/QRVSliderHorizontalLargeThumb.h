#pragma once

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The thumb of the large horizontal slider: an upright rounded body 12 x 24 centred on the value
    position, a darker band down its middle and a grip of four dots, over a soft shadow. Buffered
    to an image.

    Threads: message thread only.
*/
class QRVSliderHorizontalLargeThumb : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalLargeThumb (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void paint (juce::Graphics& g) override;

protected:
    /** The thumb's proportions, pixels, relative to the value position x. */
    struct Shape
    {
        float bodyWidth, bodyHeight, bandWidth;
        float gripDiameter, gripLeft; ///< grip dots: diameter and left edge relative to x
        float gripTop, gripStep;      ///< top of the first dot and the step to the next
        int lightShadowPreset;        ///< -1: no shadow in light mode
    };

    QRVSliderHorizontalLargeThumb (QRVProcessorInterface* processorInterface,
                                   QRVParameterKnob* ownerKnob,
                                   const Shape& shape);

private:
    Shape shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalLargeThumb)
};
