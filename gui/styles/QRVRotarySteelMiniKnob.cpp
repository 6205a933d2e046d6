/*
 * Paints a steel mini knob face from bottom to top: disc shadows, disc, inner ring, cap shadow,
 * cap sweep, rim highlights and pointer. All parts are placed around knobCentre, but only the disc
 * and its shadows follow knobDiameter; the inner ring, cap and pointer have fixed pixel sizes. The
 * proportion and angle from getPose turn the sweep and the pointer. Centre, diameter and shadows
 * must be in place before the first paint.
 */
#include "gui/styles/QRVRotarySteelMiniKnob.h"

#include "gui/styles/QRVRotaryDrawing.h"

namespace
{
    /** The cap's radius and the half side of the square its sweep is computed in. */
    constexpr float steelCapRadius = 10.0f;
    // Larger than the cap radius, so the square overlaps the cap by 2 pixels on each side and its
    // rounding to whole pixels leaves no uncovered rim inside the clip.
    constexpr float capSweepHalfSide = 12.0f;
    const juce::Colour capSteel { 0xff4e5766 };
}

QRVRotarySteelMiniKnob::QRVRotarySteelMiniKnob (QRVParameterKnob& owner, juce::Colour sweepColour)
    : QRVRotaryKnobFace (owner), capSweepColour (sweepColour)
{
}

QRVRotarySteelMiniKnob::~QRVRotarySteelMiniKnob() = default;

void QRVRotarySteelMiniKnob::paint (juce::Graphics& g)
{
    if (ownerKnob == nullptr)
        return;

    const auto [bounds, p, angle] = getPose();
    const auto c = knobCentre;
    const auto d = knobDiameter;

    // Outer disc: two soft shadows of a slightly smaller circle, then the disc and its inner ring.
    const auto inset = 0.005f * (float) bounds.getWidth();
    // For bounds 46 wide and a diameter of 30, the inset is 0.23 and the side 29.54. The lower
    // limit of 0 keeps a tiny diameter from giving a negative size.
    const auto shadowSide = juce::jmax (0.0f, d - 2.0f * inset);
    juce::Path shadowShape;
    shadowShape.addEllipse (c.x - d / 2.0f + inset, c.y - d / 2.0f + inset, shadowSide, shadowSide);
    outerShadowA.render (g, bounds, shadowShape);
    outerShadowB.render (g, bounds, shadowShape);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff99a7be),
                                                       c.y - d / 2.0f,
                                                       juce::Colour (0xff656f81),
                                                       c.y + d / 2.0f));
    g.fillEllipse (c.x - d / 2.0f, c.y - d / 2.0f, d, d);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4b5461),
                                                       c.y - 14.0f,
                                                       juce::Colour (0xff1d2127),
                                                       c.y + 14.0f));
    g.fillEllipse (c.x - 14.0f, c.y - 14.0f, 28.0f, 28.0f);

    // The cap: its shadow, then the steel sweep that turns with the value, clipped to the cap.
    juce::Path cap;
    cap.addEllipse (c.x - steelCapRadius, c.y - steelCapRadius, 2.0f * steelCapRadius, 2.0f * steelCapRadius);
    capShadow.render (g, bounds, cap);

    {
        // Restores the unclipped state at the end of this block, so that the highlights and
        // pointer are not cut by the cap's clip region.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (cap);

        // Both ends of the gradient are capSteel, so the sweep closes without a visible seam. The
        // second colour at 0.25 and 0.75 gives two streaks on opposite sides of the cap.
        juce::ColourGradient sweep (capSteel, c.x - steelCapRadius, c.y, capSteel, c.x + steelCapRadius, c.y, false);
        sweep.addColour (0.25, capSweepColour);
        sweep.addColour (0.5, capSteel);
        sweep.addColour (0.75, capSweepColour);

        const auto area = juce::Rectangle<float> (c.x - capSweepHalfSide,
                                                  c.y - capSweepHalfSide,
                                                  2.0f * capSweepHalfSide,
                                                  2.0f * capSweepHalfSide)
                              .toNearestInt();
        // The rotation falls as the value rises: 0.9 at p = 0, 0.45 at p = 0.5 and 0 at p = 1.
        QRVRotaryDrawing::drawConicGradient (g, sweep, area, 0.9f * (float) (1.0 - p));
    }

    // Highlights on the cap's rim, then the pointer.
    const auto pi = juce::MathConstants<float>::pi;
    g.setColour (juce::Colour (0xb29280fe));
    // The two crescents differ by pi in angle, so they sit opposite each other; the second is
    // thinner, 0.5 pixel against 1.
    g.fillPath (QRVRotaryDrawing::makeCrescentPath (c, 9.0f, steelCapRadius, pi / 4.0f));
    g.setColour (juce::Colour (0xffa3aec2));
    g.fillPath (QRVRotaryDrawing::makeCrescentPath (c, 9.5f, steelCapRadius, 5.0f * pi / 4.0f));

    g.setColour (juce::Colour (0xffbfc4c2));
    // The rounded end adds 1 pixel to the start at radius 9, so the pointer just reaches the cap's
    // rim at 10.
    g.strokePath (QRVRotaryDrawing::makeRayPath (c, 9.0f, 5.5f, angle),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
