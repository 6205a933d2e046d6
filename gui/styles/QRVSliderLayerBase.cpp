/*
 * Gives slider layers their shared geometry and drawing: the owner knob's value becomes a
 * proportion, the proportion a position inside the area, and paint methods draw there. Shadows go
 * through one renderer per layer, whose image is dropped when the shape or the layer's size
 * differs from the last one drawn.
 */
#include "gui/styles/QRVSliderLayerBase.h"

#include "gui/controls/QRVParameterKnob.h"
#include "gui/drawing/QRVThemeMode.h"

QRVSliderLayerBase::QRVSliderLayerBase (QRVProcessorInterface* processorInterface, QRVParameterKnob* owner, bool cached)
    : QRVKnobLayerBase (processorInterface, owner, cached)
{
}

float QRVSliderLayerBase::getValueProportion() const
{
    if (ownerKnob == nullptr)
        return 0.0f;

    // The knob does the conversion, so any skew of its range is included and layers agree with its
    // mouse handling.
    return (float) ownerKnob->valueToProportionOfLength (ownerKnob->getValue());
}

bool QRVSliderLayerBase::isDarkMode() const { return isDarkTheme (getProcessorInterface()); }

float QRVSliderLayerBase::getHorizontalValuePosition() const
{
    return getValueProportion() * area.getWidth() + area.getX();
}

float QRVSliderLayerBase::getVerticalValuePosition() const
{
    // Screen y grows downwards, so the proportion is taken off the bottom edge: with y 10, height
    // 100 and proportion 0.25 the result is 85.
    return area.getY() + area.getHeight() - getValueProportion() * area.getHeight();
}

juce::Path QRVSliderLayerBase::getRoundedArea (float cornerSize) const
{
    juce::Path path;
    path.addRoundedRectangle (area, cornerSize);
    return path;
}

void QRVSliderLayerBase::fillSunkenTrack (juce::Graphics& g, float cornerSize, juce::Colour colour)
{
    const auto shape = getRoundedArea (cornerSize);
    g.setColour (colour);
    g.fillPath (shape);
    // Unlike under a raised track, the shadow comes after the fill; drawn first, it would be
    // hidden by the fill.
    drawShadow (g, 17, shape);
}

void QRVSliderLayerBase::drawMeterThumbTab (juce::Graphics& g,
                                            juce::Rectangle<float> tab,
                                            bool topLeft,
                                            bool topRight,
                                            bool bottomLeft,
                                            bool bottomRight,
                                            juce::Point<float> from,
                                            juce::Point<float> to,
                                            bool reversed)
{
    const juce::Colour darker (0xff616c80), lighter (0xff909cb3);

    juce::Path shape;
    shape.addRoundedRectangle (tab.getX(),
                               tab.getY(),
                               tab.getWidth(),
                               tab.getHeight(),
                               2.0f,
                               2.0f,
                               topLeft,
                               topRight,
                               bottomLeft,
                               bottomRight);

    // The last argument, false, makes the gradient linear between the two points rather than
    // radial.
    g.setGradientFill ({ reversed ? lighter : darker, from, reversed ? darker : lighter, to, false });
    g.fillPath (shape);
    g.setColour (juce::Colour (0xff2f353f));
    // The stroke is centred on the outline, so half a pixel of the rim lies outside the tab;
    // callers must leave room for it.
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void QRVSliderLayerBase::drawShadow (juce::Graphics& g, int preset, const juce::Path& shape)
{
    // The renderer keeps its image while the preset stays; a moved shape or a resized layer needs
    // a new one.
    const auto bounds = getLocalBounds();

    // Only the last shape is remembered. A thumb that moves gets a new image for each new
    // position, and a layer drawing two different shapes in one paint would rebuild both every
    // time.
    if (shape != shadowShape || bounds != shadowBounds)
    {
        shadowShape = shape;
        shadowBounds = bounds;
        shadow.invalidate();
    }

    // The preset must be set before rendering, as it may change with the mode while shape and size
    // stay the same.
    shadow.setStyle (preset);
    shadow.render (g, bounds, shape);
}
