#include "gui/drawing/QRVShadowRenderer.h"

#include "gui/drawing/QRVStackBlur.h"

#include <cmath>

namespace
{
    struct PresetShadow
    {
        juce::uint32 argb;
        int offsetX, offsetY, radius;
        bool inner;
    };

    struct Preset
    {
        PresetShadow first;
        PresetShadow second; ///< unused where argb is 0
    };

    constexpr bool drop = false, inner = true;
    constexpr PresetShadow none { 0, 0, 0, 0, drop };

    // The 33 presets; within a preset the first shadow is drawn first. Every preset has spread 0.
    constexpr Preset presets[QRVShadowRenderer::noStyle] = {
        { { 0x40606170, 3, 3, 6, drop }, { 0xffffffff, -3, -3, 4, drop } },   // 0
        { { 0x40606170, 2, 2, 4, drop }, { 0xffffffff, -2, -2, 4, drop } },   // 1
        { { 0x52606170, 0, 1, 4, inner }, none },                             // 2
        { { 0x29606170, 0, 1, 2, drop }, { 0x1428293d, 0, 0, 1, drop } },     // 3
        { { 0x29606170, 0, 2, 4, drop }, { 0x0a28293d, 0, 0, 1, drop } },     // 4
        { { 0x29606170, 0, 4, 8, drop }, { 0x0a28293d, 0, 0, 2, drop } },     // 5
        { { 0x29606170, 0, 8, 16, drop }, { 0x0a28293d, 0, 2, 4, drop } },    // 6
        { { 0x29606170, 0, 16, 24, drop }, { 0x0a28293d, 0, 2, 8, drop } },   // 7
        { { 0x29606170, 0, 20, 32, drop }, { 0x0a28293d, 0, 2, 8, drop } },   // 8
        { { 0xbf434b55, -2, -2, 10, drop }, { 0x45060809, 3, 3, 10, drop } }, // 9
        { { 0xcc434b55, -4, -4, 11, drop }, { 0x40060809, 4, 5, 11, drop } }, // 10
        { { 0x75060809, 5, 8, 20, drop }, { 0x0affffff, -8, -6, 24, drop } }, // 11
        { { 0xff535b69, -2, -2, 10, drop }, { 0x4c060809, 3, 3, 10, drop } }, // 12
        { { 0xcc535b69, -5, -5, 11, drop }, { 0x42060809, 5, 6, 11, drop } }, // 13
        { { 0xff535b69, -8, -6, 24, drop }, { 0x7a060809, 5, 8, 20, drop } }, // 14
        { { 0x876c788c, -2, -2, 4, drop }, { 0x59272c33, 2, 2, 4, drop } },   // 15
        { { 0x52000000, 0, 1, 4, inner }, none },                             // 16
        { { 0x52000000, 0, 1, 1, inner }, none },                             // 17
        { { 0x52000000, 0, 1, 2, drop }, { 0x1428293d, 0, 0, 1, drop } },     // 18
        { { 0x52000000, 0, 2, 4, drop }, { 0x0a000000, 0, 0, 1, drop } },     // 19
        { { 0x52000000, 0, 4, 8, drop }, { 0x0a000000, 0, 0, 2, drop } },     // 20
        { { 0x52000000, 0, 8, 16, drop }, { 0x0a000000, 0, 2, 4, drop } },    // 21
        { { 0x52000000, 0, 16, 24, drop }, { 0x0a000000, 0, 2, 8, drop } },   // 22
        { { 0x52000000, 0, 20, 32, drop }, { 0x0a000000, 0, 2, 8, drop } },   // 23
        { { 0x29000000, 0, 2, 4, drop }, { 0x29000000, 0, -2, 4, drop } },    // 24
        { { 0x33000000, 1, 0, 4, drop }, none },                              // 25
        { { 0x52000000, 0, -2, 2, inner }, { 0x52000000, 0, 2, 2, inner } },  // 26
        { { 0xbf535b69, -1, -1, 4, drop }, { 0x540a0b0d, 2, 2, 4, drop } },   // 27
        { { 0xbf535b69, -1, -1, 4, drop }, { 0x540a0b0d, 1, 1, 5, drop } },   // 28
        { { 0x66535b69, -2, -2, 3, drop }, { 0x5c090a0c, 3, 3, 4, drop } },   // 29
        { { 0x66535b69, -1, -1, 4, drop }, { 0x5c090a0c, 2, 2, 5, drop } },   // 30
        { { 0xa1000000, 0, 1, 2, drop }, none },                              // 31
        { { 0xbf9198aa, -2, -2, 3, drop }, { 0xbf555c6c, 3, 3, 3, drop } },   // 32
    };

    QRVShadowRenderer::ShadowDescription toDescription (const PresetShadow& preset)
    {
        return { juce::Colour (preset.argb), preset.offsetX, preset.offsetY, preset.radius, 0, preset.inner };
    }

    /** The smallest whole-pixel rectangle that holds the shape; empty for a shape without area or
        with coordinates that are not finite. */
    juce::Rectangle<int> wholePixelBounds (const juce::Path& shape)
    {
        const auto b = shape.getBounds();

        if (! (std::isfinite (b.getX()) && std::isfinite (b.getY()) && std::isfinite (b.getRight())
               && std::isfinite (b.getBottom())))
            return {};

        return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (b.getX()),
                                                         (int) std::floor (b.getY()),
                                                         (int) std::ceil (b.getRight()),
                                                         (int) std::ceil (b.getBottom()));
    }

    /** The factor by which the spread grows (drop) or shrinks (inner) a side of the given length.
        A side of no length keeps its size: there is nothing to scale. */
    float spreadFactor (int spread, int length, bool shrinks)
    {
        if (spread == 0 || length <= 0)
            return 1.0f;

        const auto change = (float) spread / (float) length;
        return shrinks ? 1.0f - change : 1.0f + change;
    }
}

void QRVShadowRenderer::setStyle (int newStyle)
{
    if (newStyle == style)
        return;

    shadows.clearQuick();
    shadows.minimiseStorageOverheads();

    if (newStyle >= 0 && newStyle < noStyle)
    {
        const auto& preset = presets[newStyle];
        shadows.add (toDescription (preset.first));

        if (preset.second.argb != 0)
            shadows.add (toDescription (preset.second));
    }

    style = newStyle;
    valid = false;
}

void QRVShadowRenderer::addShadow (const ShadowDescription& shadow) { shadows.add (shadow); }

namespace
{
    /** The factor by which the component's point lands on the device when the graphics context is
        JUCE's software renderer painting the component's window at that window's own pixels, and
        the factor is 2 or 4 and the point a whole device pixel; otherwise 0. The check that the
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

void QRVShadowRenderer::render (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Path& shape)
{
    if (bounds.isEmpty())
        return;

    if (! valid)
        rebuildCache (bounds, shape);

    g.drawImage (cachedImage,
                 bounds.getX(),
                 bounds.getY(),
                 bounds.getWidth(),
                 bounds.getHeight(),
                 0,
                 0,
                 cachedImage.getWidth(),
                 cachedImage.getHeight());
}

void QRVShadowRenderer::render (juce::Graphics& g,
                                juce::Rectangle<int> bounds,
                                const juce::Path& shape,
                                const juce::Component& painted)
{
    const auto scale =
        deviceCopyEnabled && ! bounds.isEmpty() ? wholePixelDeviceScale (g, painted, bounds.getPosition()) : 0.0f;

    if (scale == 0.0f)
    {
        render (g, bounds, shape);
        return;
    }

    if (! valid)
        rebuildCache (bounds, shape);

    const auto width = juce::roundToInt ((float) bounds.getWidth() * scale),
               height = juce::roundToInt ((float) bounds.getHeight() * scale);

    if (deviceCopySource != rebuildCount || scale != deviceCopyScale || deviceCopy.getWidth() != width
        || deviceCopy.getHeight() != height)
    {
        // The cached image scaled as a frame draws it, at the origin on a whole pixel and at the
        // toolkit's default resampling quality.
        deviceCopy = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics copy (deviceCopy);
        copy.addTransform (juce::AffineTransform::scale (scale));
        copy.drawImage (cachedImage,
                        0,
                        0,
                        bounds.getWidth(),
                        bounds.getHeight(),
                        0,
                        0,
                        cachedImage.getWidth(),
                        cachedImage.getHeight());

        deviceCopyScale = scale;
        deviceCopySource = rebuildCount;
        ++deviceCopyBuilds;
    }

    // Undoing the scale leaves a whole-pixel translation, which the renderer copies pixel for pixel.
    g.drawImageTransformed (deviceCopy, juce::AffineTransform::scale (1.0f / scale).translated (bounds.getPosition()));
}

void QRVShadowRenderer::rebuildCache (juce::Rectangle<int> bounds, const juce::Path& shape)
{
    cachedImage = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    ++rebuildCount;

    auto placed = shape;
    placed.applyTransform (juce::AffineTransform::translation ((float) drawOffset.x, (float) drawOffset.y));

    for (const auto& shadow : shadows)
        drawShadow (cachedImage, placed, shadow);

    valid = true;
}

void QRVShadowRenderer::drawShadow (juce::Image& cache, const juce::Path& shape, const ShadowDescription& shadow)
{
    // A shape without area casts no shadow (and would make the spread factors meaningless).
    const auto shapeBounds = wholePixelBounds (shape);

    if (shapeBounds.isEmpty())
        return;

    const auto grow = shadow.radius + 1;

    // Only the area the blurred shadow can reach inside the image needs a mask.
    const auto reach = shapeBounds.translated (shadow.offsetX, shadow.offsetY).expanded (grow);
    const auto area = reach.getIntersection (cache.getBounds().expanded (grow));

    if (area.getWidth() < 3 || area.getHeight() < 3)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        // The spread scales the shape about its own centre; a spread of 0 is the identity.
        const auto centre = shapeBounds.toFloat().getCentre();
        const auto toMask =
            juce::AffineTransform::scale (spreadFactor (shadow.spread, shapeBounds.getWidth(), shadow.inner),
                                          spreadFactor (shadow.spread, shapeBounds.getHeight(), shadow.inner),
                                          centre.x,
                                          centre.y)
                .translated ((float) (shadow.offsetX - area.getX()), (float) (shadow.offsetY - area.getY()));

        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);

        if (shadow.inner)
            maskGraphics.strokePath (shape,
                                     juce::PathStrokeType ((float) (2 * shadow.spread + 1),
                                                           juce::PathStrokeType::mitered,
                                                           juce::PathStrokeType::butt),
                                     toMask);
        else
            maskGraphics.fillPath (shape, toMask);
    }

    QRVStackBlur::blurMask (mask, shadow.radius);

    if (shadow.inner)
        keepInside (mask, shape, area.getPosition());

    fillThroughMask (cache, mask, area.getPosition(), shadow.colour);
}

void QRVShadowRenderer::keepInside (juce::Image& mask, const juce::Path& shape, juce::Point<int> maskOrigin)
{
    // An inner shadow reaches only the inside of the (unmoved) shape: scale the mask by the
    // shape's own coverage.
    juce::Image inside (juce::Image::SingleChannel, mask.getWidth(), mask.getHeight(), true);

    {
        juce::Graphics insideGraphics (inside);
        insideGraphics.setColour (juce::Colours::white);
        insideGraphics.fillPath (shape,
                                 juce::AffineTransform::translation ((float) -maskOrigin.x, (float) -maskOrigin.y));
    }

    const juce::Image::BitmapData levels (mask, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData coverage (inside, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < levels.height; ++y)
    {
        auto* level = levels.getLinePointer (y);
        const auto* covered = coverage.getLinePointer (y);

        for (int x = 0; x < levels.width; ++x, level += levels.pixelStride, covered += coverage.pixelStride)
            *level = (juce::uint8) (((juce::uint32) *level * *covered + 127) / 255);
    }
}

void QRVShadowRenderer::fillThroughMask (juce::Image& cache,
                                         const juce::Image& mask,
                                         juce::Point<int> maskOrigin,
                                         juce::Colour colour)
{
    // The colour composited over the cache with the mask's value as its coverage, as a fill
    // through the mask's alpha would do, without building a clip region from the mask.
    const auto area = juce::Rectangle<int> (maskOrigin.x, maskOrigin.y, mask.getWidth(), mask.getHeight())
                          .getIntersection (cache.getBounds());

    if (area.isEmpty())
        return;

    const auto maskArea = area - maskOrigin;
    const juce::Image::BitmapData target (cache,
                                          area.getX(),
                                          area.getY(),
                                          area.getWidth(),
                                          area.getHeight(),
                                          juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData coverage (mask, maskArea.getX(), maskArea.getY(), area.getWidth(), area.getHeight());
    const auto source = colour.getPixelARGB();

    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* pixel = target.getLinePointer (y);
        const auto* level = coverage.getLinePointer (y);

        for (int x = 0; x < area.getWidth(); ++x, pixel += target.pixelStride, level += coverage.pixelStride)
        {
            // Full coverage blends the colour as it is, as the toolkit's own fills do.
            if (*level == 255)
                reinterpret_cast<juce::PixelARGB*> (pixel)->blend (source);
            else if (*level != 0)
                reinterpret_cast<juce::PixelARGB*> (pixel)->blend (source, *level);
        }
    }
}
