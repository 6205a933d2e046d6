/*
 * Paints the slider's background with the same 2.0 that the thumb uses for its clip, so band and
 * track share one outline.
 */
#include "gui/styles/QRVSliderVerticalSmallTrack.h"

#include "theme/ThemePalette.h"

QRVSliderVerticalSmallTrack::QRVSliderVerticalSmallTrack (QRVProcessorInterface* processorInterface,
                                                          QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderVerticalSmallTrack::paint (juce::Graphics& g) { fillSunkenTrack (g, 2.0f, ThemePalette::P31); }
