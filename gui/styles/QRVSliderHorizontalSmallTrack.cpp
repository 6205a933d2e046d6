/*
 * Reuses the large track's painting and changes only the light-mode shadow preset, to 0.
 */
#include "gui/styles/QRVSliderHorizontalSmallTrack.h"

QRVSliderHorizontalSmallTrack::QRVSliderHorizontalSmallTrack (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner)
    : QRVSliderHorizontalLargeTrack (processorInterface, owner, 0)
{
}
