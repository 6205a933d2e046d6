/*
 * Counts, for each entry of a fixed table, the pixels of a small area that pass a colour test, and
 * compares the count with a minimum. Areas and minimums are kept in logical units and scaled when
 * checked, so one table serves different window sizes. A failed probe does not end the check: the
 * others are still counted and reported.
 */
#include "ProductViewProbes.h"

namespace
{
    // Judges the brightest channel alone, so a dark but coloured pixel passes and only near-black
    // fails.
    bool isLit (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) >= 16; }

    /** The accent of the pad's ball and the dry/wet bar: a saturated violet blue. */
    bool isAccent (juce::Colour c)
    {
        return c.getBlue() >= 150 && c.getBlue() >= c.getRed() + 60 && c.getBlue() >= c.getGreen() + 60;
    }

    /** The read-out titles' lettering and the dry/wet bar: a light, nearly neutral grey. */
    bool isLightNeutral (juce::Colour c)
    {
        const auto low = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
        const auto high = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
        return low >= 110 && high - low <= 40;
    }

    struct Probe
    {
        const char* what;
        juce::Rectangle<int> area; // logical units
        bool (*test) (juce::Colour);
        int minimumLogicalPixels; // how many logical pixels of the area must pass
    };

    // The minimums leave room for blended edges: 360 of the bar's 400 pixels, 14 of the thumb's
    // 16. Lettering covers little of its area, so 20 of 720 are enough for the title.
    const Probe probes[] {
        { "the background left of the pad", { 8, 198, 4, 4 }, isLit, 16 },
        { "the background of the header", { 148, 13, 4, 4 }, isLit, 16 },
        { "the pad's ball", { 198, 229, 4, 4 }, isAccent, 16 },
        { "the TONE read-out's title", { 74, 56, 40, 18 }, isLightNeutral, 20 },
        { "the dry/wet bar", { 145, 403, 100, 4 }, isLightNeutral, 360 },
        { "the dry/wet thumb", { 259, 401, 2, 8 }, isAccent, 14 },
    };
}

juce::String ProductViewProbes::check (const juce::Image& picture,
                                       double scale,
                                       const std::function<void (const juce::String&)>& report)
{
    juce::StringArray failed;

    for (const auto& probe : probes)
    {
        // Rounds outwards: at scale 1.5 the ball's 4 x 4 area becomes 6 x 7 pixels. Whatever lies
        // outside the picture is cut off and counts as not passing.
        const auto area =
            (probe.area.toDouble() * scale).getSmallestIntegerContainer().getIntersection (picture.getBounds());
        int passing = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                passing += probe.test (picture.getPixelAt (x, y)) ? 1 : 0;

        // Pixel counts grow with the square of the scale: 16 becomes 36 at 1.5.
        const auto needed = juce::roundToInt (probe.minimumLogicalPixels * scale * scale);
        const auto ok = passing >= needed;

        if (report != nullptr)
            report ("probe " + juce::String (probe.what) + " at " + probe.area.toString() + ": "
                    + juce::String (passing) + " of " + juce::String (area.getWidth() * area.getHeight())
                    + " pixels, at least " + juce::String (needed) + " needed: " + (ok ? "ok" : "FAILED"));

        if (! ok)
            failed.add (probe.what);
    }

    return failed.joinIntoString (", ");
}
