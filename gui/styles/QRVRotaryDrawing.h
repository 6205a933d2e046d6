#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Drawing steps shared by the rotary knob faces and their modulation rings: where a value points
    on the knob's sweep, the angular colour sweep of a metallic cap and the crescent highlights.

    Angles are radians measured clockwise from 12 o'clock, as juce::Slider's rotary parameters are.

    Threads: message thread (called from paint); the functions keep no state.
*/
namespace QRVRotaryDrawing
{
    /** The share 0..1 of the slider's range that its present value takes (not limited). */
    double getValueProportion (juce::Slider& slider);

    /** The angle of a share of the range on the slider's rotary sweep: start + (end - start) x
        proportion, limited to the sweep. A share that is not a number gives the start. */
    float getAngleForProportion (const juce::Slider& slider, double proportion);

    /** The point at a radius from a centre along an angle: centre + radius x (sin a, -cos a). */
    juce::Point<float> getPointOnRay (juce::Point<float> centre, float radius, float angle) noexcept;

    /** A line from one radius to another along an angle, as a path to stroke. */
    juce::Path makeRayPath (juce::Point<float> centre, float fromRadius, float toRadius, float angle);

    /** Paints an angular colour sweep into an area: each pixel takes the gradient's colour at the
        pixel's angle about the area's integer centre, turned on by 0.8 x turns revolutions. The
        gradient's colour table has as many entries as JUCE uses for that gradient untransformed
        (three per pixel between its two points, at most 256 per step between stops); its stops
        must be opaque. Nothing is drawn when the graphics clip is empty. */
    void drawConicGradient (juce::Graphics& g,
                            const juce::ColourGradient& gradient,
                            juce::Rectangle<int> area,
                            float turns);

    /** A closed crescent about (0, 0): the right half of an ellipse of x-radius innerRadiusX and
        y-radius radius, back along the right half of a circle of that radius; then turned by the
        rotation (clockwise on screen for a positive angle) and moved to the centre. */
    juce::Path makeCrescentPath (juce::Point<float> centre, float innerRadiusX, float radius, float rotation);
}
