/*
 * Paints a rounded bar over its shadow. The light-mode shadow preset is a constructor value, so a
 * derived track can change that alone and keep the rest of the painting, including the dark preset
 * 19.
 */
#include "gui/styles/QRVSliderHorizontalLargeTrack.h"

#include "theme/ThemePalette.h"

QRVSliderHorizontalLargeTrack::QRVSliderHorizontalLargeTrack (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner)
    : QRVSliderHorizontalLargeTrack (processorInterface, owner, 1)
{
}

QRVSliderHorizontalLargeTrack::QRVSliderHorizontalLargeTrack (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner,
                                                              int lightPreset)
    : QRVSliderLayerBase (processorInterface, owner, true), lightShadowPreset (lightPreset)
{
}

void QRVSliderHorizontalLargeTrack::paint (juce::Graphics& g)
{
    const auto shape = getRoundedArea (4.0f);
    const auto dark = isDarkMode();

    // The shadow comes first so that the fill covers whatever part of it falls under the bar.
    drawShadow (g, dark ? 19 : lightShadowPreset, shape);
    g.setColour (dark ? ThemePalette::P32 : ThemePalette::P0);
    g.fillPath (shape);
}
