/*
 * Reuses the large thumb's painting with smaller proportions; the final -1 turns the light-mode
 * shadow off, while dark mode still draws one.
 */
#include "gui/styles/QRVSliderHorizontalSmallThumb.h"

QRVSliderHorizontalSmallThumb::QRVSliderHorizontalSmallThumb (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner)
    : QRVSliderHorizontalLargeThumb (processorInterface, owner, { 8.0f, 16.0f, 4.0f, 1.5f, -0.85f, 3.0f, 3.0f, -1 })
{
}
