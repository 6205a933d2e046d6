/*
 * Paints a pair of tabs that move with the value position; in light mode the layer stays blank.
 */
#include "gui/styles/QRVSliderVerticalMeterLargeThumb.h"

QRVSliderVerticalMeterLargeThumb::QRVSliderVerticalMeterLargeThumb (QRVProcessorInterface* processorInterface,
                                                                    QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderVerticalMeterLargeThumb::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    // Both tabs are 6 x 4 with their tops 2 above the value position; shaded across, lighter
    // towards the bars.
    const auto y = getVerticalValuePosition() - 2.5f;
    // At a value position of 100, y is 97.5 and both tabs run from 98 to 102, so the value sits at
    // their middle. With area at x 0 they span 0.5 to 6.5 and 19.5 to 25.5, which leaves 13
    // between them.
    const juce::Rectangle<float> left (area.getX() + 0.5f, y + 0.5f, 6.0f, 4.0f);
    const juce::Rectangle<float> right (area.getX() + 19.0f + 0.5f, y + 0.5f, 6.0f, 4.0f);

    drawMeterThumbTab (g, left, true, false, true, false, left.getTopLeft(), left.getTopRight(), false);
    drawMeterThumbTab (g, right, false, true, false, true, right.getTopLeft(), right.getTopRight(), true);
}
