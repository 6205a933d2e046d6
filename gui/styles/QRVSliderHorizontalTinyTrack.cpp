/*
 * Paints the track through the base class's sunken fill; the corner 2.5 should stay equal to the
 * thumb's clip, or the bar would no longer follow the track's ends.
 */
#include "gui/styles/QRVSliderHorizontalTinyTrack.h"

#include "theme/ThemePalette.h"

QRVSliderHorizontalTinyTrack::QRVSliderHorizontalTinyTrack (QRVProcessorInterface* processorInterface,
                                                            QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderHorizontalTinyTrack::paint (juce::Graphics& g) { fillSunkenTrack (g, 2.5f, ThemePalette::P31); }
