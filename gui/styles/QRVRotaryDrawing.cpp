/*
 * Turns a slider's value into an angle, and angles into shapes and pixels. A face reads the
 * proportion, then the angle, and passes that angle to the ray helpers, while the metallic sweep
 * is computed pixel by pixel into a temporary image. Nothing is kept between calls, so
 * drawConicGradient computes its image anew each time.
 */
#include "gui/styles/QRVRotaryDrawing.h"

#include <cmath>

namespace QRVRotaryDrawing
{
    // This is a share of the slider's travel, so a skewed range is already allowed for.
    double getValueProportion (juce::Slider& slider) { return slider.valueToProportionOfLength (slider.getValue()); }

    float getAngleForProportion (const juce::Slider& slider, double proportion)
    {
        const auto rotary = slider.getRotaryParameters();
        const auto start = rotary.startAngleRadians;
        const auto end = rotary.endAngleRadians;

        // Not-a-number would pass through the limit below unchanged. Infinity also ends here and
        // gives the start.
        if (! std::isfinite (proportion))
            return start;

        const auto angle = (float) (start + (end - start) * proportion);
        // Sorting the two ends keeps the limits valid for a sweep that runs anticlockwise, with
        // end below start.
        return juce::jlimit (juce::jmin (start, end), juce::jmax (start, end), angle);
    }

    juce::Point<float> getPointOnRay (juce::Point<float> centre, float radius, float angle) noexcept
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    juce::Path makeRayPath (juce::Point<float> centre, float fromRadius, float toRadius, float angle)
    {
        juce::Path ray;
        ray.startNewSubPath (getPointOnRay (centre, fromRadius, angle));
        ray.lineTo (getPointOnRay (centre, toRadius, angle));
        return ray;
    }

    void drawConicGradient (juce::Graphics& g,
                            const juce::ColourGradient& gradient,
                            juce::Rectangle<int> area,
                            float turns)
    {
        if (area.isEmpty() || g.getClipBounds().isEmpty())
            return;

        juce::HeapBlock<juce::PixelARGB> table;
        const auto numEntries = gradient.createLookupTable (juce::AffineTransform(), table);

        // The image starts uncleared because the loops below write each pixel.
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
        const auto cx = area.getX() + area.getWidth() / 2;
        const auto cy = area.getY() + area.getHeight() / 2;
        const auto offset = 0.8 * (double) turns;

        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int row = 0; row < area.getHeight(); ++row)
            {
                const auto dy = (double) (area.getY() + row - cy);

                for (int column = 0; column < area.getWidth(); ++column)
                {
                    const auto dx = (double) (area.getX() + column - cx);
                    auto t =
                        (std::atan2 (dy, dx) + juce::MathConstants<double>::pi) / juce::MathConstants<double>::twoPi
                        + offset;
                    // A pixel straight right of the centre has 0.5 before the offset; with turns
                    // at 1 it becomes 1.3, which wraps to 0.3.
                    t = juce::jlimit (0.0, 0.9999999, t - std::floor (t));

                    // Round half to even, as the default floating-point rounding mode does.
                    const auto entry = (int) std::nearbyint (t * (double) (numEntries - 1));
                    auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
                    *pixel = table[juce::jlimit (0, numEntries - 1, entry)];
                }
            }
        }

        g.drawImageAt (image, area.getX(), area.getY());
    }

    juce::Path makeCrescentPath (juce::Point<float> centre, float innerRadiusX, float radius, float rotation)
    {
        constexpr int steps = 50;
        const auto pi = juce::MathConstants<float>::pi;

        juce::Path crescent;
        crescent.startNewSubPath (0.0f, radius);

        for (int i = 1; i < steps; ++i)
        {
            const auto angle = (float) i * pi / (float) steps;
            crescent.lineTo (innerRadiusX * std::sin (angle), radius * std::cos (angle));
        }

        // The first arc stops short of the top tip (0, -radius), so this one begins there. Half
        // way up, the crescent is radius - innerRadiusX wide.
        for (int j = 0; j < steps; ++j)
        {
            const auto angle = pi - (float) j * pi / (float) steps;
            crescent.lineTo (radius * std::sin (angle), radius * std::cos (angle));
        }

        crescent.closeSubPath();
        // The rotation comes before the move, so the crescent turns about its own centre instead
        // of swinging around the layer's origin.
        crescent.applyTransform (juce::AffineTransform::rotation (rotation).translated (centre.x, centre.y));
        return crescent;
    }
}
