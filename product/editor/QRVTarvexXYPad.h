#pragma once

#include "gui/controls/QRVXYPad.h"
#include "gui/drawing/QRVShadowRenderer.h"

/**
    The product's Tone (X) and Depth (Y) pad: a QRVXYPad whose ranges reach 0.075 beyond 0..1 on
    both axes, with a 32-pixel gradient ball over a soft drop shadow, no value badge, and all its
    drawing clipped to a rounded square inset by one pixel.

    The ball's shadow is cached by its renderer and rebuilt only when the thumb rectangle changes
    (a move or a new size), never on a plain repaint; where the software renderer scales it by 2 or
    4 onto whole device pixels, the renderer's copy at device scale is drawn.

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
    void setDeviceShadowCacheEnabled (bool shouldBeEnabled) noexcept
    {
        thumbShadow.setDeviceScaleCopyEnabled (shouldBeEnabled);
    }

    /** How many times the shadow's cache at device scale has been built since construction. */
    int getDeviceShadowBuildCount() const noexcept { return thumbShadow.getDeviceScaleCopyBuildCount(); }

private:
    QRVShadowRenderer thumbShadow;
    juce::Rectangle<float> lastThumbBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexXYPad)
};
