#include <benchmark/benchmark.h>

#include "gui/drawing/QRVShadowRenderer.h"
#include "gui/drawing/QRVStackBlur.h"

// The editor's largest shadowed component is the 300 x 300 XY pad: its component shadow is a
// 340 x 340 image (margin 20) drawn with the dark preset 10. A cold render blurs and caches; a warm
// render only draws the cached image, which must cost no more than drawing any image that size.
namespace
{
    constexpr int padSize = 300, margin = 20, shadowSize = padSize + 2 * margin;

    /** The pad's component shadow drawn into an image of its size; rendered once when asked. */
    struct PadShadow
    {
        explicit PadShadow (bool renderOnce)
        {
            renderer.setStyle (10);
            renderer.setDrawOffset (margin, margin);
            shape.addRectangle (0.0f, 0.0f, (float) padSize, (float) padSize);

            if (renderOnce)
                render();
        }

        void render() { renderer.render (g, bounds, shape); }

        QRVShadowRenderer renderer;
        juce::Path shape;
        juce::Image target { juce::Image::ARGB, shadowSize, shadowSize, true };
        juce::Graphics g { target };
        const juce::Rectangle<int> bounds { 0, 0, shadowSize, shadowSize };
    };

    void BM_ShadowRenderCold (benchmark::State& state)
    {
        PadShadow pad (false);

        for (auto _ : state)
        {
            pad.renderer.invalidate();
            pad.render();
        }
    }

    void BM_ShadowRenderWarm (benchmark::State& state)
    {
        PadShadow pad (true);

        for (auto _ : state)
            pad.render();
    }

    void BM_PlainImageDraw (benchmark::State& state)
    {
        PadShadow pad (true);
        const auto image = pad.renderer.getCachedImage().createCopy();

        for (auto _ : state)
            pad.g.drawImage (image, 0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize);
    }
}

// The blur alone, on a mask the size of the pad's shadow area, at a small and the largest radius:
// the cost per pixel does not depend on the radius.
static void BM_StackBlurMask (benchmark::State& state)
{
    juce::Image mask (juce::Image::SingleChannel, shadowSize, shadowSize, true);
    juce::Graphics (mask).fillRect (margin, margin, padSize, padSize);

    for (auto _ : state)
        QRVStackBlur::blurMask (mask, (int) state.range (0));
}

BENCHMARK (BM_StackBlurMask)->Arg (2)->Arg (11)->Arg (254)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ShadowRenderCold)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ShadowRenderWarm)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PlainImageDraw)->Unit (benchmark::kMicrosecond);
