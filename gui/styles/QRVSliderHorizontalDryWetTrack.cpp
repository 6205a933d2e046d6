/*
 * Draws the caption and the sunken track in dark mode, and nothing otherwise.
 */
#include "gui/styles/QRVSliderHorizontalDryWetTrack.h"

#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

QRVSliderHorizontalDryWetTrack::QRVSliderHorizontalDryWetTrack (QRVProcessorInterface* processorInterface,
                                                                QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderHorizontalDryWetTrack::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    g.setFont (ThemeFonts::F1);
    g.setColour (ThemePalette::P38);
    // The box is 26 wide, matching the strip's left edge set in the layer group; longer text is
    // shortened with an ellipsis instead of running into the track.
    g.drawText ("DRY",
                juce::Rectangle<float> (0.0f, 0.0f, 26.0f, (float) getHeight()),
                juce::Justification::centredLeft,
                true);

    fillSunkenTrack (g, 3.0f, ThemePalette::P31);
}
