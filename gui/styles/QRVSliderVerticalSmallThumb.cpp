/*
 * Paints a band 6 tall with a thinner line on it at the value position, in colours chosen by mode.
 */
#include "gui/styles/QRVSliderVerticalSmallThumb.h"

#include "theme/ThemePalette.h"

QRVSliderVerticalSmallThumb::QRVSliderVerticalSmallThumb (QRVProcessorInterface* processorInterface,
                                                          QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderVerticalSmallThumb::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    // The band reaches 3 past the value, so at the ends of the track it has to be cut to the
    // rounded shape.
    g.reduceClipRegion (getRoundedArea (2.0f));

    const auto y = getVerticalValuePosition();
    const auto dark = isDarkMode();

    g.setColour (dark ? ThemePalette::P32 : ThemePalette::P30);
    g.fillRect (juce::Rectangle<float> (area.getX(), y - 3.0f, area.getWidth(), 6.0f));

    // At y 50 the dark line runs from 49 to 51, centred, and the light one from 48 to 51.
    g.setColour (dark ? ThemePalette::P31 : ThemePalette::P16);
    g.fillRect (dark ? juce::Rectangle<float> (area.getX(), y - 1.0f, area.getWidth(), 2.0f)
                     : juce::Rectangle<float> (area.getX(), y - 2.0f, area.getWidth(), 3.0f));
}
