/*
 * Draws a slider thumb whose proportions come from a Shape, so a second size can share the paint
 * code by passing other numbers to the protected constructor. Painting takes the value position
 * and the mode from the base class, then lays down shadow, body, band and grip in that order,
 * later parts covering earlier ones.
 */
#include "gui/styles/QRVSliderHorizontalLargeThumb.h"

#include "theme/ThemePalette.h"

QRVSliderHorizontalLargeThumb::QRVSliderHorizontalLargeThumb (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner)
    : QRVSliderHorizontalLargeThumb (processorInterface, owner, { 12.0f, 24.0f, 8.0f, 2.0f, -1.3f, 5.0f, 4.0f, 3 })
{
}

QRVSliderHorizontalLargeThumb::QRVSliderHorizontalLargeThumb (QRVProcessorInterface* processorInterface,
                                                              QRVParameterKnob* owner,
                                                              const Shape& s)
    : QRVSliderLayerBase (processorInterface, owner, true), shape (s)
{
}

void QRVSliderHorizontalLargeThumb::paint (juce::Graphics& g)
{
    const auto x = getHorizontalValuePosition();
    const auto dark = isDarkMode();

    juce::Path body;
    // Only x follows the area: the body starts at the layer's own y 0, whatever the area's top is.
    body.addRoundedRectangle (x - shape.bodyWidth / 2.0f, 0.0f, shape.bodyWidth, shape.bodyHeight, 4.0f);

    if (dark)
        drawShadow (g, 18, body);
    else if (shape.lightShadowPreset >= 0)
        drawShadow (g, shape.lightShadowPreset, body);

    g.setColour (dark ? ThemePalette::P31 : ThemePalette::P7);
    g.fillPath (body);

    g.setColour (dark ? ThemePalette::P29 : ThemePalette::P6);
    g.fillRect (juce::Rectangle<float> (x - shape.bandWidth / 2.0f, 0.0f, shape.bandWidth, shape.bodyHeight));

    g.setColour (dark ? ThemePalette::P31 : ThemePalette::P9);

    // With gripTop 5 and gripStep 4 the dots start at 5, 9, 13 and 17, so the last ends at 19 of
    // 24.
    for (int i = 0; i < 4; ++i)
        g.fillEllipse (x + shape.gripLeft,
                       shape.gripTop + (float) i * shape.gripStep,
                       shape.gripDiameter,
                       shape.gripDiameter);
}
