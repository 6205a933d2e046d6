/*
 * Draws the upright thumb bar at the slider's value position, and nothing outside dark mode.
 */
#include "gui/styles/QRVSliderHorizontalDryWetThumb.h"

#include "theme/ThemePalette.h"

QRVSliderHorizontalDryWetThumb::QRVSliderHorizontalDryWetThumb (QRVProcessorInterface* processorInterface,
                                                                QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderHorizontalDryWetThumb::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    // With a whole-pixel centre, the edges 2 pixels to either side also fall on whole pixels and
    // stay sharp.
    const auto x = (float) juce::roundToInt (getHorizontalValuePosition());
    g.setColour (ThemePalette::P11);
    g.fillRoundedRectangle (x - 2.0f, area.getY() + area.getHeight() / 2.0f - 9.0f, 4.0f, 18.0f, 3.0f);
}
