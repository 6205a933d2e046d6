/*
 * Checks the renderer that blurs a shape's shadows into a cached image and then draws that image.
 * Drop shadows are compared with a reference computed here pixel by pixel: fill the moved
 * rectangle, blur it, then blend the coloured layers in list order. Inner shadows are checked only
 * by where they appear and which edge is darker. The remaining tests follow the rebuild count to
 * see which changes renew the cache, and feed in shapes and bounds that leave nothing to draw.
 */
#include <gtest/gtest.h>

#include "gui/drawing/QRVShadowRenderer.h"
#include "tests/gui/drawing/ShadowReference.h"
#include "tests/support/GuiSnapshots.h"

namespace
{
    using Shadow = QRVShadowRenderer::ShadowDescription;

    // A rectangle of whole pixels (so its mask is exactly 0 or 255) drawn 60 pixels into the
    // cache: wide enough that the farthest preset (offset 20, radius 32) fits around it and that
    // its centre is fully covered.
    constexpr int margin = 60;
    const juce::Rectangle<int> shapeArea { 0, 0, 160, 140 };
    // 280 x 260, with the shape at 60, 60. An offset of 20 and a radius of 32 reach 52 pixels,
    // which stays within the margin.
    const juce::Rectangle<int> cacheBounds { 0, 0, 160 + 2 * margin, 140 + 2 * margin };

    juce::Path rectanglePath (juce::Rectangle<int> r)
    {
        juce::Path path;
        path.addRectangle (r);
        return path;
    }

    // Shapes are passed with their corner at 0, 0; the draw offset, set before render(), puts them
    // at 60, 60. The target starts transparent and reaches from 0, 0 to the far corner of the
    // bounds, so bounds with a width or height of zero or less cannot be used here.
    juce::Image renderCache (QRVShadowRenderer& renderer,
                             const juce::Path& shape,
                             juce::Rectangle<int> bounds = cacheBounds)
    {
        juce::Image target (juce::Image::ARGB, bounds.getRight(), bounds.getBottom(), true);
        juce::Graphics g (target);
        renderer.setDrawOffset (margin, margin);
        renderer.render (g, bounds, shape);
        return target;
    }

    /** The coverage of one drop shadow of the test rectangle at every cache pixel, computed
        directly: the filled rectangle in the shadow's area, blurred by the reference blur. */
    struct DropCoverage
    {
        DropCoverage (const Shadow& s)
        {
            const auto shape = shapeArea.translated (margin, margin);
            // The moved shape plus the room its blur needs. Offset 3, 3 and radius 6 move the
            // shape to 63, 63 and give an area from 56, 56 of 174 x 154. The clip keeps radius + 1
            // pixels outside the cache, since pixels there still blur into it. The spread is not
            // applied, so the reference fits only shadows with a spread of 0.
            area = shape.translated (s.offsetX, s.offsetY)
                       .expanded (s.radius + 1)
                       .getIntersection (cacheBounds.expanded (s.radius + 1));

            plane.assign ((size_t) (area.getWidth() * area.getHeight()), 0);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    if (shape.translated (s.offsetX, s.offsetY).contains (x + area.getX(), y + area.getY()))
                        plane[(size_t) (y * area.getWidth() + x)] = 255;

            ShadowReference::blur (plane, area.getWidth(), area.getHeight(), s.radius);
        }

        int at (int x, int y) const
        {
            // The area need not cover the whole cache; outside it the shadow has no coverage, and
            // the plane must not be indexed there.
            return area.contains (x, y) ? plane[(size_t) ((y - area.getY()) * area.getWidth() + (x - area.getX()))] : 0;
        }

        juce::Rectangle<int> area;
        ShadowReference::Plane plane;
    };

    /** The premultiplied pixel that the drop shadows give at (x, y), composited in list order. */
    juce::PixelARGB expectedDropPixel (const juce::Array<Shadow>& shadows,
                                       const std::vector<DropCoverage>& coverages,
                                       int x,
                                       int y)
    {
        // Starts transparent. Each layer is the shadow's premultiplied colour scaled by its
        // coverage, where 255 leaves it unchanged, and it is blended over the layers before it, so
        // swapping two shadows can change the result.
        juce::PixelARGB result (0, 0, 0, 0);

        for (size_t i = 0; i < coverages.size(); ++i)
        {
            auto layer = shadows.getReference ((int) i).colour.getPixelARGB();
            layer.multiplyAlpha (coverages[i].at (x, y));
            result.blend (layer);
        }

        return result;
    }

    // Compares premultiplied channels. At a low alpha the plain colour would magnify rounding: at
    // alpha 2, one step in a channel becomes about 127.
    void expectNear (juce::PixelARGB actual, juce::PixelARGB expected, const juce::String& where)
    {
        const int tolerance = 3;
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << where;
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
    }

    bool isTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // The parameter is the style number that is passed to setStyle().
    class ShadowPresetTest : public ::testing::TestWithParam<int>
    {};
}

TEST_P (ShadowPresetTest, PresetDrawsItsBlurredShadowsWhereTheirOffsetsAndRadiiPutThem)
{
    QRVShadowRenderer renderer;
    renderer.setStyle (GetParam());
    const auto& shadows = renderer.getShadows();
    // Stops here on an empty list, because the code below reads the first shadow to choose its
    // checks.
    ASSERT_FALSE (shadows.isEmpty());

    const auto image = renderCache (renderer, rectanglePath (shapeArea));
    GuiSnapshots::write (image, "shadow-preset-" + juce::String (GetParam()));

    const auto shape = shapeArea.translated (margin, margin);
    const auto cy = shape.getCentreY(), cx = shape.getCentreX();

    // The first shadow decides for the whole list: the reference below models drop shadows only,
    // so a list mixing both kinds would not fit it.
    if (! shadows.getFirst().inner)
    {
        std::vector<DropCoverage> coverages;
        for (const auto& s : shadows)
            coverages.emplace_back (s);

        // Probes on a line through the centre and across the four edges: the full colour under the
        // shape, the blur's ramps across each edge (shifted by the offsets) and nothing beyond reach.
        for (int x = shape.getX() - 40; x < shape.getRight() + 40; x += 3)
            expectNear (GuiSnapshots::premultipliedAt (image, x, cy),
                        expectedDropPixel (shadows, coverages, x, cy),
                        "x " + juce::String (x));

        for (int y = shape.getY() - 40; y < shape.getBottom() + 40; y += 3)
            expectNear (GuiSnapshots::premultipliedAt (image, cx, y),
                        expectedDropPixel (shadows, coverages, cx, y),
                        "y " + juce::String (y));

        // Beyond every shadow's reach the cache is empty.
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
        return;
    }

    // Inner shadows stay inside the shape and darken the edge their offset moves the outline onto.
    const auto alphaAt = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };

    // An inner shadow darkens what lies inside the shape but outside the moved outline, softened
    // by the blur. So it must be absent two pixels outside the shape and at the centre, and
    // present in the first and last row and the first column.
    EXPECT_EQ (alphaAt (cx, shape.getY() - 2), 0);
    EXPECT_EQ (alphaAt (shape.getX() - 2, cy), 0);
    EXPECT_EQ (alphaAt (cx, cy), 0);
    EXPECT_GT (alphaAt (cx, shape.getY()), 0);
    EXPECT_GT (alphaAt (cx, shape.getBottom() - 1), 0);
    EXPECT_GT (alphaAt (shape.getX(), cy), 0);

    const auto top = alphaAt (cx, shape.getY()), bottom = alphaAt (cx, shape.getBottom() - 1);

    // A single outline moved down by 1, as in preset 2, uncovers the top row and covers the bottom
    // one, so the top gets darker. Several shadows are expected to have offsets that balance each
    // other.
    if (shadows.size() == 1)
        EXPECT_GT (top, bottom) << "an outline moved down darkens the top edge more";
    else
        EXPECT_NEAR (top, bottom, 2) << "outlines moved up and down by the same amount darken both edges alike";
}

// The end of the range is exclusive, so noStyle itself is not run. The names may hold only
// letters, digits and underscores, hence the plain "Preset10" form.
INSTANTIATE_TEST_SUITE_P (AllPresets,
                          ShadowPresetTest,
                          ::testing::Range (0, QRVShadowRenderer::noStyle),
                          [] (const ::testing::TestParamInfo<int>& preset) {
                              return "Preset" + std::to_string (preset.param);
                          });

TEST (ShadowRendererTest, PresetListsHoldTheirDescriptionsAndUnknownStylesHoldNone)
{
    QRVShadowRenderer renderer;
    EXPECT_EQ (renderer.getStyle(), QRVShadowRenderer::noStyle);
    EXPECT_FALSE (renderer.isValid());

    struct Case
    {
        int style;
        int count;
        juce::uint32 firstColour;
        int dx, dy, radius;
        bool inner;
    };
    // The order counts, because one renderer takes all the styles in turn: 33 comes after 31,
    // which holds one shadow, so an unknown style has to empty the list and not just leave it
    // alone.
    const Case cases[] = {
        { 0, 2, 0x40606170, 3, 3, 6, false },
        { 2, 1, 0x52606170, 0, 1, 4, true },
        { 10, 2, 0xcc434b55, -4, -4, 11, false },
        { 17, 1, 0x52000000, 0, 1, 1, true },
        { 20, 2, 0x52000000, 0, 4, 8, false },
        { 26, 2, 0x52000000, 0, -2, 2, true },
        { 31, 1, 0xa1000000, 0, 1, 2, false },
        { 33, 0, 0, 0, 0, 0, false },
        { -1, 0, 0, 0, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        renderer.setStyle (c.style);
        ASSERT_EQ (renderer.getShadows().size(), c.count) << "style " << c.style;

        // An empty list has no element 0 to read.
        if (c.count == 0)
            continue;

        const auto& first = renderer.getShadows().getReference (0);
        EXPECT_EQ (first.colour.getARGB(), c.firstColour) << "style " << c.style;
        EXPECT_EQ (juce::Point<int> (first.offsetX, first.offsetY), juce::Point<int> (c.dx, c.dy))
            << "style " << c.style;
        EXPECT_EQ (first.radius, c.radius) << "style " << c.style;
        EXPECT_EQ (first.inner, c.inner) << "style " << c.style;
        EXPECT_EQ (first.spread, 0) << "style " << c.style;
    }
}

// Only counts and image sizes matter in this test. The shape, placed at 60, 60, is cut off by the
// 80 x 80 bounds, which changes neither.
TEST (ShadowRendererTest, CacheIsBlurredOncePerChangeAndOnlyBlittedOnLaterRenders)
{
    QRVShadowRenderer renderer;
    renderer.setStyle (20);
    const auto shape = rectanglePath ({ 0, 0, 40, 40 });
    const juce::Rectangle<int> bounds { 0, 0, 80, 80 };

    for (int i = 0; i < 5; ++i)
        renderCache (renderer, shape, bounds);

    // Each renderCache() call also sets the draw offset again, so repeating the same offset must
    // not make the cache stale either.
    EXPECT_EQ (renderer.getRebuildCount(), 1);

    renderer.setStyle (20);
    renderCache (renderer, shape, bounds);
    EXPECT_EQ (renderer.getRebuildCount(), 1) << "the same style keeps the cache";

    // A larger area stretches the cached image instead of rebuilding it.
    renderCache (renderer, shape, { 0, 0, 160, 160 });
    EXPECT_EQ (renderer.getRebuildCount(), 1);
    // The cached image keeps its 80 x 80 pixels although it has just been drawn over 160 x 160;
    // only the rebuild after invalidate() takes the new size.
    EXPECT_EQ (renderer.getCachedImage().getBounds(), bounds);

    renderer.invalidate();
    renderCache (renderer, shape, { 0, 0, 160, 160 });
    EXPECT_EQ (renderer.getRebuildCount(), 2);
    EXPECT_EQ (renderer.getCachedImage().getWidth(), 160);

    renderer.setStyle (21);
    // The new style and the smaller bounds arrive together and cost a single rebuild; the second
    // call finds the cache current.
    renderCache (renderer, shape, bounds);
    renderCache (renderer, shape, bounds);
    EXPECT_EQ (renderer.getRebuildCount(), 3);

    // Adding a shadow does not mark the cache stale by itself.
    renderer.addShadow ({ juce::Colours::red, 0, 0, 4, 0, false });
    renderCache (renderer, shape, bounds);
    // The added shadow stays out of the picture until something else, such as invalidate(), forces
    // a rebuild.
    EXPECT_EQ (renderer.getRebuildCount(), 3);
}

TEST (ShadowRendererTest, DegenerateShapesAndBoundsDrawNothingAndNeverReachTheGraphicsWithBadCoordinates)
{
    // A path of width 0 and height 40: growing it by a share of its width has no finite factor.
    juce::Path line;
    line.startNewSubPath (70.0f, 20.0f);
    line.lineTo (70.0f, 60.0f);

    juce::Path farAway;
    farAway.addRectangle (5000.0f, 5000.0f, 10.0f, 10.0f);

    struct Case
    {
        const char* name;
        juce::Path shape;
        Shadow shadow;
    };
    const Case cases[] = {
        { "empty path", juce::Path(), { juce::Colours::black, 0, 2, 4, 0, false } },
        { "empty path, spread", juce::Path(), { juce::Colours::black, 0, 2, 4, 6, false } },
        { "zero-width shape, spread", line, { juce::Colours::black, 0, 2, 4, 6, false } },
        { "zero-width shape, inner", line, { juce::Colours::black, 0, 2, 4, 6, true } },
        { "shape outside the image", farAway, { juce::Colours::black, 0, 0, 4, 0, false } },
    };

    for (const auto& c : cases)
    {
        // A new renderer for every case, because addShadow() appends and the shadows of earlier
        // cases would still be in the list. No style is needed for added shadows.
        QRVShadowRenderer renderer;
        renderer.addShadow (c.shadow);
        EXPECT_TRUE (isTransparent (renderCache (renderer, c.shape, { 0, 0, 100, 100 }))) << c.name;
        // The cache counts as valid even though it came out empty; having nothing to draw is a
        // finished result and not a failed build.
        EXPECT_TRUE (renderer.isValid()) << c.name;
    }

    QRVShadowRenderer renderer;
    renderer.setStyle (20);

    for (const auto bounds : { juce::Rectangle<int> (0, 0, 0, 40),
                               juce::Rectangle<int> (0, 0, 40, 0),
                               juce::Rectangle<int> (0, 0, -5, -5) })
    {
        // Draws into a fixed 50 x 50 image instead of using renderCache(), which would size its
        // image from these empty or negative bounds.
        juce::Image target (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (target);
        renderer.render (g, bounds, rectanglePath ({ 0, 0, 20, 20 }));
        EXPECT_TRUE (isTransparent (target));
    }

    // Unlike an empty shape, empty bounds stop render() before it builds anything, so the count
    // stays 0 and the cache invalid.
    EXPECT_EQ (renderer.getRebuildCount(), 0);
    EXPECT_FALSE (renderer.isValid());
}

TEST (ShadowRendererTest, ShadowTooSmallToDrawIsSkippedWhileTheOthersAreDrawn)
{
    // The first shadow lies far outside the cache (its area is empty); the second still draws.
    QRVShadowRenderer renderer;
    // The undrawable shadow comes first, so a renderer that stopped at it instead of moving on
    // would lose the blue one.
    renderer.addShadow ({ juce::Colours::red, -4000, 0, 4, 0, false });
    renderer.addShadow ({ juce::Colours::blue, 0, 0, 2, 0, false });

    const auto image = renderCache (renderer, rectanglePath ({ 0, 0, 40, 40 }), { 0, 0, 160, 160 });
    const auto centre = image.getPixelAt (margin + 20, margin + 20);

    // The centre lies 20 pixels from every edge, far beyond the radius of 2, so the opaque blue
    // arrives there at full strength.
    EXPECT_EQ (centre.getARGB(), juce::Colours::blue.getARGB());
}

TEST (ShadowRendererTest, SpreadGrowsADropShadowAboutTheShapeCentre)
{
    // A 100 x 50 shape with spread 10 grows by 10 % across and 20 % down: 5 pixels on every side.
    const auto shapeBounds = juce::Rectangle<int> (0, 0, 100, 50);
    const auto left = margin, top = margin, cy = margin + 25, cx = margin + 50;

    for (const int spread : { 0, 10 })
    {
        QRVShadowRenderer renderer;
        renderer.addShadow ({ juce::Colours::black, 0, 0, 2, spread, false });
        // 220 x 170 is the shape with the margin of 60 on every side.
        const auto image = renderCache (renderer, rectanglePath (shapeBounds), { 0, 0, 220, 170 });
        GuiSnapshots::write (image, "shadow-spread-" + juce::String (spread));

        // The spread is the total growth of each axis, so half of it falls on either side: spread
        // 10 moves the left edge from 60 to 55.
        const auto grow = spread / 2;
        // Three pixels either side of the expected edge lie just beyond the blur of radius 2. With
        // spread 10 column 58 must be full and column 52 empty; growth to the right only would
        // leave the edge at 60 and fail at 58.
        EXPECT_EQ (image.getPixelAt (left - grow + 3, cy).getAlpha(), 255) << "spread " << spread;
        EXPECT_EQ (image.getPixelAt (left - grow - 3, cy).getAlpha(), 0) << "spread " << spread;
        EXPECT_EQ (image.getPixelAt (cx, top - grow + 3).getAlpha(), 255) << "spread " << spread;
        EXPECT_EQ (image.getPixelAt (cx, top - grow - 3).getAlpha(), 0) << "spread " << spread;
    }
}
