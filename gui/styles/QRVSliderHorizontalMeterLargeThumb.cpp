/*
 * Paints two small tabs at the value position through the base class's shared tab drawing, and
 * nothing in light mode.
 */
#include "gui/styles/QRVSliderHorizontalMeterLargeThumb.h"

QRVSliderHorizontalMeterLargeThumb::QRVSliderHorizontalMeterLargeThumb (QRVProcessorInterface* processorInterface,
                                                                        QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, true)
{
}

void QRVSliderHorizontalMeterLargeThumb::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    // Both tabs are 4 x 6, centred on the value position; shaded from the top-left corner.
    const auto left = getHorizontalValuePosition() - 2.5f + 0.5f;
    const juce::Rectangle<float> top (left, area.getY() + 0.5f, 4.0f, 6.0f);
    // The half pixels leave room for the 1 pixel rim, centred on the outline: in an area from y 2
    // to 28 this tab spans 21.5 to 27.5 and its rim ends at 28.
    const juce::Rectangle<float> bottom (left, area.getY() + area.getHeight() - 7.0f + 0.5f, 4.0f, 6.0f);

    drawMeterThumbTab (g, top, true, true, false, false, top.getTopLeft(), top.getBottomRight(), false);
    drawMeterThumbTab (g, bottom, false, false, true, true, bottom.getTopLeft(), bottom.getBottomRight(), true);
}
