#pragma once

#include "gui/controls/QRVXYPad.h"
#include "gui/drawing/QRVShadowRenderer.h"

/**
    The product's Tone (X) and Depth (Y) pad: a QRVXYPad whose ranges reach 0.075 beyond 0..1 on
    both axes, with a 32-pixel gradient ball over a soft drop shadow, no value badge, and all its
    drawing clipped to a rounded square inset by one pixel.

    The ball's shadow is cached by its renderer and rebuilt only when the thumb rectangle changes
    (a move or a new size), never on a plain repaint. Where the toolkit's software renderer scales
    that picture by 2 or 4 onto whole device pixels, the scaled picture is cached too, so a frame
    copies it instead of resampling it. The pixels are the same: at these scales the renderer's
    inverse mapping is exact in floating point, so the source positions it samples differ between
    the cache and the frame only by the whole pixels of the box's origin. Any other scale, a box
    between device pixels or another renderer draws as before.

    Threads: message thread only.
*/
class QRVTarvexXYPad : public QRVXYPad
{
public:
    /** Binds Tone and Depth of the compressor node (graph node 3); with no such node the pad
        stays unbound and draws its thumb at the centre. */
    explicit QRVTarvexXYPad (QRVProcessorInterface* processorInterface);

    void resized() override;
    void paintThumb (juce::Graphics& g, bool mouseOverThumb, bool isDraggingThumb) override;

    /** The thumb's shadow renderer (style 20); for tests and benchmarks. */
    const QRVShadowRenderer& getThumbShadow() const noexcept { return thumbShadow; }

    /** Whether the shadow may be drawn from its cache at device scale (on by default); off, it is
        always scaled from the renderer's picture, for tests to compare with. */
    void setDeviceShadowCacheEnabled (bool shouldBeEnabled) noexcept { deviceShadowCacheEnabled = shouldBeEnabled; }

    /** How many times the shadow's cache at device scale has been built since construction. */
    int getDeviceShadowBuildCount() const noexcept { return deviceShadowBuilds; }

private:
    /** Draws the shadow from its cache at device scale, building that first when needed; false,
        drawing nothing, where the cache would not give the same pixels. */
    bool drawShadowAtDeviceScale (juce::Graphics& g, juce::Rectangle<int> box, const juce::Path& shape);

    QRVShadowRenderer thumbShadow;
    juce::Rectangle<float> lastThumbBounds;

    juce::Image deviceShadow;
    float deviceShadowScale = 0.0f;
    int deviceShadowSource = -1; ///< the renderer's rebuild count deviceShadow was made from
    int deviceShadowBuilds = 0;
    bool deviceShadowCacheEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexXYPad)
};
