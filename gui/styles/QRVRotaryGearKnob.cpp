/*
 * Paints the gear knob from back to front: rim, face, gear, cap and pointer, with the shadows of
 * rim and gear drawn just before the shapes that cover them. Each paint takes one pose from the
 * owner knob; its angle turns the gear and the pointer, its proportion turns the metallic sweeps.
 * Each shadow renderer is paired with a record of the inputs its cache was made for, and a
 * mismatch discards the cache.
 */
#include "gui/styles/QRVRotaryGearKnob.h"

#include "gui/styles/QRVRotaryDrawing.h"
#include "gui/drawing/QRVThemeMode.h"

namespace
{
    constexpr float faceRadius = 20.0f;
    constexpr float gearCapRadius = 13.0f;
    constexpr float gearHalfSide = 16.0f;

    /** A circle about a centre, as a path. */
    juce::Path makeCircle (juce::Point<float> centre, float radius)
    {
        juce::Path circle;
        circle.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        return circle;
    }

    /** A sweep from the left to the right edge of a circle through stops of alternating colours. */
    juce::ColourGradient makeSweep (juce::Point<float> centre,
                                    float radius,
                                    std::initializer_list<std::pair<double, juce::uint32>> stops)
    {
        juce::ColourGradient sweep;
        // For the conic drawing the points only set the size of the colour table, at three entries
        // per pixel of distance: 120 for the face (radius 20) and 78 for the cap (radius 13).
        sweep.point1 = { centre.x - radius, centre.y };
        sweep.point2 = { centre.x + radius, centre.y };
        sweep.isRadial = false;

        for (const auto& stop : stops)
            sweep.addColour (stop.first, juce::Colour (stop.second));

        return sweep;
    }

    /** Draws the sweep clipped to a circle, over the square area the sweep is computed in. */
    void drawClippedSweep (juce::Graphics& g,
                           const juce::Path& circle,
                           const juce::ColourGradient& sweep,
                           juce::Rectangle<int> area,
                           float turns)
    {
        // The saved state brings back the wider clip on return; the light pointer, drawn later,
        // reaches past the cap's circle.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (circle);
        QRVRotaryDrawing::drawConicGradient (g, sweep, area, turns);
    }

    /** The diagonal gradient across the gear's box. */
    juce::ColourGradient makeDiagonal (juce::Point<float> centre, float halfSide, juce::uint32 from, juce::uint32 to)
    {
        return { juce::Colour (from),
                 centre.x - halfSide,
                 centre.y - halfSide,
                 juce::Colour (to),
                 centre.x + halfSide,
                 centre.y + halfSide,
                 false };
    }
}

QRVRotaryGearKnob::QRVRotaryGearKnob (QRVParameterKnob& owner) : QRVRotaryKnobFace (owner)
{
    // Set for getKnobDiameter; paint takes the rim's size from rimDiameter, so setKnobDiameter
    // does not change what it draws.
    knobDiameter = rimDiameter;
}

QRVRotaryGearKnob::~QRVRotaryGearKnob() = default;

void QRVRotaryGearKnob::setGearOutline (const juce::Path& outline)
{
    gearOutline = outline;
    // Paths are not compared, so this counter is what tells the gear shadows that the outline
    // changed while the angle stayed the same.
    ++outlineGeneration;
}

bool QRVRotaryGearKnob::ShadowInputs::operator== (const ShadowInputs& other) const noexcept
{
    return bounds == other.bounds && centre == other.centre && angle == other.angle && outline == other.outline;
}

void QRVRotaryGearKnob::renderShadow (juce::Graphics& g,
                                      QRVShadowRenderer& renderer,
                                      ShadowInputs& madeFor,
                                      const ShadowInputs& inputs,
                                      const juce::Path& shape)
{
    // A fresh record has empty bounds, so the first paint of a knob with a size invalidates here.
    // Renderer and record must be a matching pair, or one shadow's cache would be judged by
    // another's inputs.
    if (! (madeFor == inputs))
    {
        renderer.invalidate();
        madeFor = inputs;
    }

    renderer.render (g, inputs.bounds, shape);
}

void QRVRotaryGearKnob::paint (juce::Graphics& g)
{
    // getPose dereferences the owner, so this check has to come first.
    if (ownerKnob == nullptr)
        return;

    // The names bind by position to the fields of Pose, so reordering those fields would change
    // what each name means here.
    const auto [bounds, p, angle] = getPose();
    // A rising value lowers the sweep's offset from 0.8 to 0 revolutions, which turns it
    // clockwise; at p = 0.25, turns is 0.75 and the offset 0.6.
    const auto turns = (float) (1.0 - p);
    const auto c = knobCentre;

    const auto rimRadius = rimDiameter / 2.0f;
    const auto rim = makeCircle (c, rimRadius);
    const auto face = makeCircle (c, faceRadius);
    const auto cap = makeCircle (c, gearCapRadius);
    // A copy is turned, because turning the stored outline would add up the angles of successive
    // paints.
    auto gear = gearOutline;
    gear.applyTransform (juce::AffineTransform::rotation (angle, c.x, c.y));
    // The rims' shadows do not turn; the gear's turns with its outline.
    const ShadowInputs rimInputs { bounds, c, 0.0f, 0 };
    const ShadowInputs gearInputs { bounds, c, angle, outlineGeneration };

    // The sweeps are computed on whole pixels around the integer centre.
    const auto faceArea =
        juce::Rectangle<float> (c.x - faceRadius, c.y - faceRadius, 2.0f * faceRadius, 2.0f * faceRadius)
            .toNearestInt();
    // With the centre at (55, 42) this is the 26 x 26 square at (42, 29), whose integer centre is
    // (55, 42) again, so sweep and circle stay concentric.
    const auto capArea =
        juce::Rectangle<float> (c.x - gearCapRadius, c.y - gearCapRadius, 2.0f * gearCapRadius, 2.0f * gearCapRadius)
            .toNearestInt();
    // Rounded ends add half the thickness at both ends: the dark pointer, 2.5 thick from radius 10
    // to 6, covers 11.25 to 4.75.
    const auto pointerStroke = [] (float thickness) {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    };

    if (isDarkTheme (getProcessorInterface()))
    {
        renderShadow (g, darkRimShadow, darkRimMadeFor, rimInputs, rim);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff5a6475),
                                                           c.y - rimRadius,
                                                           juce::Colour (0xff444d59),
                                                           c.y + rimRadius));
        g.fillPath (rim);

        // The first and last stops share a colour, so no seam shows where the sweep wraps from 1
        // to 0. Keep them equal when changing the colours.
        drawClippedSweep (g,
                          face,
                          makeSweep (c,
                                     faceRadius,
                                     { { 0.0, 0xff39404a },
                                       { 0.2, 0xff272c33 },
                                       { 0.4, 0xff39404a },
                                       { 0.6, 0xff272c33 },
                                       { 0.8, 0xff39404a },
                                       { 0.9, 0xff272c33 },
                                       { 1.0, 0xff39404a } }),
                          faceArea,
                          turns);

        renderShadow (g, darkGearShadow, darkGearMadeFor, gearInputs, gear);
        // The two copies, shifted by half a pixel, go under the gear; its own fill then hides all
        // but a thin violet edge at the lower right and a pale one at the upper left.
        g.setColour (juce::Colour (0xff8d7aff));
        g.fillPath (gear, juce::AffineTransform::translation (0.5f, 0.5f));
        g.setColour (juce::Colour (0xbfe4e4eb));
        g.fillPath (gear, juce::AffineTransform::translation (-0.5f, -0.5f));
        g.setGradientFill (makeDiagonal (c, gearHalfSide, 0xff6c788c, 0xff0b0c0e));
        g.fillPath (gear);

        drawClippedSweep (g,
                          cap,
                          makeSweep (c,
                                     gearCapRadius,
                                     { { 0.0, 0xff4e5766 },
                                       { 0.2, 0xff272c33 },
                                       { 0.4, 0xff4e5766 },
                                       { 0.6, 0xff272c33 },
                                       { 0.8, 0xff4e5766 },
                                       { 0.9, 0xff272c33 },
                                       { 1.0, 0xff4e5766 } }),
                          capArea,
                          turns);

        g.setColour (juce::Colour (0xffbfc4c2));
        g.strokePath (QRVRotaryDrawing::makeRayPath (c, 10.0f, 6.0f, angle), pointerStroke (2.5f));
        return;
    }

    renderShadow (g, lightRimShadow, lightRimMadeFor, rimInputs, rim);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff9198aa),
                                                       c.y - rimRadius,
                                                       juce::Colour (0xff555c6c),
                                                       c.y + rimRadius));
    g.fillPath (rim);

    // The light face has a plain vertical gradient that stays still; in this look only the cap has
    // a turning sweep.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfff2f2f5),
                                                       c.y - faceRadius,
                                                       juce::Colour (0xffe4e4eb),
                                                       c.y + faceRadius));
    g.fillPath (face);

    renderShadow (g, lightGearShadow, lightGearMadeFor, gearInputs, gear);
    g.setGradientFill (makeDiagonal (c, gearHalfSide, 0xffa3aec2, 0xff4e5766));
    g.fillPath (gear);

    drawClippedSweep (g,
                      cap,
                      makeSweep (c,
                                 gearCapRadius,
                                 { { 0.0, 0xffe4e4eb },
                                   { 0.25, 0xffffffff },
                                   { 0.5, 0xffe4e4eb },
                                   { 0.75, 0xffffffff },
                                   { 1.0, 0xffe4e4eb } }),
                      capArea,
                      turns);

    // The gradient is fixed to the cap's box and does not turn, so the pointer's shade changes
    // with its angle.
    g.setGradientFill (makeDiagonal (c, gearCapRadius, 0xffa3aec2, 0xff4e5766));
    g.strokePath (QRVRotaryDrawing::makeRayPath (c, 13.0f, 6.5f, angle), pointerStroke (3.0f));
}
