#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws soft drop and inner shadows of a shape from a short list of shadow descriptions.

    All shadows of the list are rendered together into one cached ARGB image; later renders only
    draw that image until the list changes (setStyle with another preset) or the owner calls
    invalidate because its shape changed. The list is normally one of the numbered presets 0..32.

    Drawn for a component where JUCE's software renderer scales the image by 2 or 4 onto whole
    device pixels, the image is also kept scaled to device pixels, so a frame copies it instead of
    resampling it. The pixels are the same: at these scales the renderer's inverse mapping is exact
    in floating point, so the source positions it samples differ between that copy and the frame
    only by the whole pixels of the bounds' origin. Any other scale, bounds between device pixels
    or another renderer draw as before.

    Threading: message thread only (it is called from paint).
*/
class QRVShadowRenderer
{
public:
    /** One shadow of the list. */
    struct ShadowDescription
    {
        juce::Colour colour; ///< 32-bit ARGB; its alpha scales the shadow's coverage
        int offsetX = 0;     ///< pixels added to the shape's position
        int offsetY = 0;
        int radius = 0;     ///< blur radius in pixels (blurred with at least 2)
        int spread = 0;     ///< pixels by which a drop shadow grows or an inner shadow shrinks the shape
        bool inner = false; ///< false: drawn around and under the shape; true: inside it only
    };

    /** The number of the presets; also the style of a new renderer, which matches none of them. */
    static constexpr int noStyle = 33;

    QRVShadowRenderer() = default;

    /** Replaces the list with the preset's shadows and marks the cache stale, unless the style is
        the one already applied (then the cache stays valid). A number outside 0..32 gives an
        empty list, which renders nothing. */
    void setStyle (int style);

    /** The preset last applied; noStyle for a new renderer. */
    int getStyle() const noexcept { return style; }

    /** Appends one shadow to the list. It does not mark the cache stale: add shadows before the
        first render, or call invalidate. */
    void addShadow (const ShadowDescription& shadow);

    /** The shadows drawn, in drawing order (later entries on top). */
    const juce::Array<ShadowDescription>& getShadows() const noexcept { return shadows; }

    /** Marks the cache stale, so the next render rebuilds it; call it when the shape changes. */
    void invalidate() noexcept { valid = false; }

    /** True while the cached image matches the list and the shape it was built for. */
    bool isValid() const noexcept { return valid; }

    /** Sets the pixels by which the shape is moved inside the cached image before drawing. */
    void setDrawOffset (int x, int y) noexcept { drawOffset = { x, y }; }

    /** Draws the shadows of the shape into bounds. A stale cache is first rebuilt for this shape
        at the size of bounds; a valid one is drawn stretched to bounds, whatever size it was made
        for, and the shape is not read. Empty bounds draw nothing and leave the cache as it is. */
    void render (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Path& shape);

    /** As render, for the component being painted through g: where the device-scale copy gives
        the same pixels (see above), it is built when stale and copied instead. The component's
        window is assumed to be painted at whole device pixels, as its own paint and component
        snapshots at scale 1 are. */
    void render (juce::Graphics& g,
                 juce::Rectangle<int> bounds,
                 const juce::Path& shape,
                 const juce::Component& painted);

    /** Whether render may copy the device-scale image (on by default); off, the cached image is
        always scaled, for tests to compare with. */
    void setDeviceScaleCopyEnabled (bool shouldBeEnabled) noexcept { deviceCopyEnabled = shouldBeEnabled; }

    /** How many times the device-scale copy has been built since construction. */
    int getDeviceScaleCopyBuildCount() const noexcept { return deviceCopyBuilds; }

    /** The cached image (null until the first render). */
    const juce::Image& getCachedImage() const noexcept { return cachedImage; }

    /** How many times the cache has been rebuilt since construction. */
    int getRebuildCount() const noexcept { return rebuildCount; }

private:
    void rebuildCache (juce::Rectangle<int> bounds, const juce::Path& shape);
    static void drawShadow (juce::Image& cache, const juce::Path& shape, const ShadowDescription& shadow);
    static void keepInside (juce::Image& mask, const juce::Path& shape, juce::Point<int> maskOrigin);
    static void fillThroughMask (juce::Image& cache,
                                 const juce::Image& mask,
                                 juce::Point<int> maskOrigin,
                                 juce::Colour colour);

    juce::Image cachedImage;
    bool valid = false;
    int style = noStyle;
    juce::Array<ShadowDescription> shadows;
    juce::Point<int> drawOffset;
    int rebuildCount = 0;

    juce::Image deviceCopy;
    float deviceCopyScale = 0.0f;
    int deviceCopySource = -1; ///< the rebuild count of the cached image deviceCopy was made from
    int deviceCopyBuilds = 0;
    bool deviceCopyEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVShadowRenderer)
};
