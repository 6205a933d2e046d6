#include "product/editor/QRVTarvexXYPad.h"

#include "constants/ProductParameterIds.h"
#include "product/editor/QRVTarvexParameterIndices.h"
#include "processor/interfaces/QRVParameterManagerInterface.h"
#include "processor/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

#include <cmath>

namespace
{
    using QRVTarvexParameterIndices::depthIndex;
    using QRVTarvexParameterIndices::toneIndex;
    constexpr float axisMinimum = -0.075f, axisMaximum = 1.075f;
    constexpr int thumbShadowStyle = 20;

    /** How far the thumb's shadow reaches beyond the ball: offset 4 plus blur radius 8, with room. */
    constexpr int thumbShadowMargin = 16;

    /** The factor by which the component's point lands on the device when the graphics context is
        JUCE's software renderer painting the component's window at that window's own pixels, and
        the factor is 2 or 4 and the point a whole device pixel; otherwise 0.

        At those factors the renderer's inverse mapping is exact in floating point, so a picture
        scaled at a whole-pixel origin is the same whatever that origin. The window's own paint and
        component snapshots at scale 1 place the window on whole device pixels; the check that the
        context's scale is the one from the component to its window catches other scaling. */
    float wholePixelDeviceScale (juce::Graphics& g, const juce::Component& component, juce::Point<int> point)
    {
        if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) == nullptr)
            return 0.0f;

        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto* window = component.getTopLevelComponent();

        if ((scale != 2.0f && scale != 4.0f) || ! window->getTransform().isIdentity())
            return 0.0f;

        const auto at = [&] (juce::Point<int> p) { return window->getLocalPoint (&component, p.toFloat()); };
        const auto origin = at (point);

        if (at (point + juce::Point<int> (1, 0)) != origin + juce::Point<float> (scale, 0.0f)
            || at (point + juce::Point<int> (0, 1)) != origin + juce::Point<float> (0.0f, scale)
            || origin.x != std::floor (origin.x) || origin.y != std::floor (origin.y))
            return 0.0f;

        return scale;
    }
}

QRVTarvexXYPad::QRVTarvexXYPad (QRVProcessorInterface* processorInterface)
    : QRVXYPad (processorInterface)
{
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

    backgroundPath.clear();
    backgroundPath.addRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0), 24.0f, 24.0f);
}

void QRVTarvexXYPad::paintThumb (juce::Graphics& g, bool over, bool isDraggingThumb)
{
    const auto t = getThumbBounds();

    if (t != lastThumbBounds)
    {
        lastThumbBounds = t;
        thumbShadow.invalidate();
    }

    const juce::Colour light (0xff9f8fff), outlineDark (isDraggingThumb || over ? 0xff3a2fd5 : 0xff302fd5), outlineLight (0xffb5a8ff);
    const auto fillFrom = isDraggingThumb ? light : ThemePalette::P1;
    const auto fillTo = isDraggingThumb ? ThemePalette::P1 : (over ? light : juce::Colour (0xff8d7aff));

    juce::Path shape;
    shape.addEllipse (t);

    // The shadow is cached and drawn only around the ball, not over the whole pad: the picture is
    // the same, but a frame at 200 % no longer scales a pad-sized, mostly empty image.
    const auto shadowBox = t.getSmallestIntegerContainer().expanded (thumbShadowMargin);
    auto shadowShape = shape;
    shadowShape.applyTransform (juce::AffineTransform::translation ((float) -shadowBox.getX(), (float) -shadowBox.getY()));

    if (! drawShadowAtDeviceScale (g, shadowBox, shadowShape))
        thumbShadow.render (g, shadowBox, shadowShape);

    g.setGradientFill (juce::ColourGradient (fillFrom, t.getBottomRight(), fillTo, t.getTopLeft(), false));
    g.fillPath (shape);

    g.setGradientFill (juce::ColourGradient (outlineDark, t.getBottomRight(), outlineLight, t.getTopLeft(), false));
    g.drawEllipse ({ t.getX() + 0.5f, t.getY() + 0.5f, juce::jmax (t.getWidth() - 1.0f, 0.0f), juce::jmax (t.getHeight() - 1.0f, 0.0f) }, 1.0f);
}

bool QRVTarvexXYPad::drawShadowAtDeviceScale (juce::Graphics& g, juce::Rectangle<int> box, const juce::Path& shape)
{
    const auto scale = deviceShadowCacheEnabled ? wholePixelDeviceScale (g, *this, box.getPosition()) : 0.0f;

    if (scale == 0.0f)
        return false;

    const auto width = juce::roundToInt ((float) box.getWidth() * scale), height = juce::roundToInt ((float) box.getHeight() * scale);

    if (! thumbShadow.isValid() || thumbShadow.getRebuildCount() != deviceShadowSource || scale != deviceShadowScale
        || deviceShadow.getWidth() != width || deviceShadow.getHeight() != height)
    {
        // The renderer's picture scaled as a frame draws it, at the box's origin on a whole pixel and
        // at the toolkit's default resampling quality, which nothing in the editor changes.
        deviceShadow = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics cache (deviceShadow);
        cache.addTransform (juce::AffineTransform::scale (scale));
        thumbShadow.render (cache, box.withZeroOrigin(), shape);

        deviceShadowScale = scale;
        deviceShadowSource = thumbShadow.getRebuildCount();
        ++deviceShadowBuilds;
    }

    // Undoing the scale leaves a whole-pixel translation, which the renderer copies pixel for pixel.
    g.drawImageTransformed (deviceShadow, juce::AffineTransform::scale (1.0f / scale).translated (box.getPosition()));
    return true;
}
