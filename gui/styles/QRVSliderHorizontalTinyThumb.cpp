/*
 * Paints a narrow bar at the value position, clipped to the track's rounded outline, in two tones
 * in dark mode and one in light mode.
 */
#include "gui/styles/QRVSliderHorizontalTinyThumb.h"

#include "theme/ThemePalette.h"

QRVSliderHorizontalTinyThumb::QRVSliderHorizontalTinyThumb (QRVProcessorInterface* processorInterface,
                                                            QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderHorizontalTinyThumb::paint (juce::Graphics& g)
{
    // Restores the clip on return, so the reduction below does not outlast this paint.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getRoundedArea (2.5f));

    // Whole pixels keep the bar's edges sharp: a quarter of a 93 wide area gives 23.25, so x is 23
    // and the dark bar covers 20 to 26.
    const auto x = juce::roundToInt (getHorizontalValuePosition());
    const auto y = (int) area.getY();
    const auto h = (int) area.getHeight();

    if (isDarkMode())
    {
        g.setColour (ThemePalette::P31);
        g.fillRect (x - 3, y, 6, h);
        g.setColour (ThemePalette::P32);
        g.fillRect (x - 1, y, 2, h);
    }
    else
    {
        g.setColour (ThemePalette::P28);
        g.fillRect (x - 2, y, 2, h);
    }
}
