/*
 * Draws the slider's caption and bar, neither of which depends on the knob's value.
 */
#include "product/styles/QRVSliderHorizontalTarvexDryWetTrack.h"

#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

QRVSliderHorizontalTarvexDryWetTrack::QRVSliderHorizontalTarvexDryWetTrack (QRVProcessorInterface* processorInterface,
                                                                            QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, false)
{
}

void QRVSliderHorizontalTarvexDryWetTrack::paint (juce::Graphics& g)
{
    g.setFont (ThemeFonts::F3);
    g.setColour (ThemePalette::P33.withAlpha ((juce::uint8) 0x99));
    // The box takes the full height so that the text is centred vertically; the last argument
    // allows an ellipsis if it is too wide.
    g.drawText ("DRY",
                juce::Rectangle<float> (0.0f, 0.0f, 38.0f, (float) getHeight()),
                juce::Justification::centredLeft,
                true);

    g.setColour (ThemePalette::P29);
    // Half the height as corner radius gives round ends, 3 for a 6 pixel high bar.
    g.fillRoundedRectangle (area, area.getHeight() * 0.5f);
}
