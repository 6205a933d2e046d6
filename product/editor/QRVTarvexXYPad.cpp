/*
 * Binds a two-axis pad to Tone across and Depth along Y, then draws its ball. The constructor sets
 * ranges, thumb size and shadow style, resized() rebuilds the rounded outline, and paintThumb()
 * layers shadow, gradient fill and outline. The last painted thumb rectangle decides whether the
 * cached shadow is still usable.
 */
#include "product/editor/QRVTarvexXYPad.h"

#include "constants/ProductParameterIds.h"
#include "product/editor/QRVTarvexParameterIndices.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

namespace
{
    using QRVTarvexParameterIndices::depthIndex;
    using QRVTarvexParameterIndices::toneIndex;
    // The span is 1.15, so the values 0 and 1 each lie 0.075 / 1.15, about 6.5 % of it, inside the
    // ends.
    constexpr float axisMinimum = -0.075f, axisMaximum = 1.075f;
    constexpr int thumbShadowStyle = 20;

    /** How far the thumb's shadow reaches beyond the ball: offset 4 plus blur radius 8, with room. */
    constexpr int thumbShadowMargin = 16;
}

QRVTarvexXYPad::QRVTarvexXYPad (QRVProcessorInterface* processorInterface) : QRVXYPad (processorInterface)
{
    // The order matters: the first parameter is X, the second Y. Without a parameter manager
    // nothing is bound, yet the setup below still runs.
    if (auto* parameters = processorInterface != nullptr ? processorInterface->getParameterManager() : nullptr)
        setParameters (parameters->getParameter (toneIndex), parameters->getParameter (depthIndex), nullptr);

    setXRange (axisMinimum, axisMaximum);
    setYRange (axisMinimum, axisMaximum);
    setReadoutWidth (0.0f);
    setThumbSize (32.0f, 32.0f);
    QRVTarvexXYPad::resized();

    setThumbCursor (juce::MouseCursor::DraggingHandCursor);
    thumbShadow.setStyle (thumbShadowStyle);
}

void QRVTarvexXYPad::resized()
{
    QRVXYPad::resized();

    // Adding a rectangle appends to the path, so without clearing, outlines of earlier sizes would
    // pile up.
    backgroundPath.clear();
    backgroundPath.addRoundedRectangle (1.0f,
                                        1.0f,
                                        (float) juce::jmax (getWidth() - 2, 0),
                                        (float) juce::jmax (getHeight() - 2, 0),
                                        24.0f,
                                        24.0f);
}

void QRVTarvexXYPad::paintThumb (juce::Graphics& g, bool over, bool isDraggingThumb)
{
    const auto t = getThumbBounds();

    // Must come before render(), which would otherwise reuse the shadow of the old rectangle.
    if (t != lastThumbBounds)
    {
        lastThumbBounds = t;
        thumbShadow.invalidate();
    }

    const juce::Colour light (0xff9f8fff), outlineDark (isDraggingThumb || over ? 0xff3a2fd5 : 0xff302fd5),
        outlineLight (0xffb5a8ff);
    // Dragging swaps the ends of the hover gradient.
    const auto fillFrom = isDraggingThumb ? light : ThemePalette::P1;
    const auto fillTo = isDraggingThumb ? ThemePalette::P1 : (over ? light : juce::Colour (0xff8d7aff));

    juce::Path shape;
    shape.addEllipse (t);

    // The shadow is cached and drawn only around the ball, not over the whole pad: the picture is
    // the same, but a frame at 200 % no longer scales a pad-sized, mostly empty image.
    const auto shadowBox = t.getSmallestIntegerContainer().expanded (thumbShadowMargin);
    // The shadow shape is relative to its box. A 32-pixel ball at (100.5, 50) gives a box starting
    // at (84, 34), so the shape starts at (16.5, 16) and keeps its fraction.
    auto shadowShape = shape;
    shadowShape.applyTransform (
        juce::AffineTransform::translation ((float) -shadowBox.getX(), (float) -shadowBox.getY()));

    thumbShadow.render (g, shadowBox, shadowShape, *this);

    g.setGradientFill (juce::ColourGradient (fillFrom, t.getBottomRight(), fillTo, t.getTopLeft(), false));
    g.fillPath (shape);

    g.setGradientFill (juce::ColourGradient (outlineDark, t.getBottomRight(), outlineLight, t.getTopLeft(), false));
    // The half-pixel inset keeps the one-pixel stroke inside the thumb: a 32-pixel ball gets a
    // 31-pixel ellipse.
    g.drawEllipse ({ t.getX() + 0.5f,
                     t.getY() + 0.5f,
                     juce::jmax (t.getWidth() - 1.0f, 0.0f),
                     juce::jmax (t.getHeight() - 1.0f, 0.0f) },
                   1.0f);
}
