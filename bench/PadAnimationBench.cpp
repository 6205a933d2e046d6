#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/BenchDataRoot.h"
#include "product/editor/QRVTarvexXYPad.h"
#include "product/editor/QRVTarvexXYPadAnimation.h"
#include "tests/support/ProcessorHarness.h"

// One animation frame of the product pad as the editor draws it: the level step, then the dot
// field and the pad (ball and its cached shadow) painted into an image at the editor scale. The
// argument is the scale in percent. Target: under 2 ms per frame at 200 %, so 60 frames per second
// cost under an eighth of a core.
namespace
{
    constexpr int padSize = 300;

    void BM_PadAnimationFrame (benchmark::State& state)
    {
        auto processor = (dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor());
        const auto scale = (float) state.range (0) / 100.0f;

        QRVTarvexXYPad pad (processor.get());
        QRVTarvexXYPadAnimation animation (processor.get(), &pad);
        pad.setBounds (0, 0, padSize, padSize);
        animation.setBounds (0, 0, padSize, padSize);

        const auto pixels = juce::roundToInt ((float) padSize * scale);
        juce::Image image (juce::Image::ARGB, pixels, pixels, true);
        float level = 0.0f;

        for (auto _ : state)
        {
            level = level > 0.9f ? 0.1f : level + 0.05f; // keep the rings and dot sizes moving
            animation.advance (1000.0 / 60.0, level);

            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            animation.paintEntireComponent (g, false);
            pad.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (pixels / 2, pixels / 2));
        }
    }
}

BENCHMARK (BM_PadAnimationFrame)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
