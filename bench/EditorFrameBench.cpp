#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/BenchDataRoot.h"
#include "product/editor/QRVMainView.h"
#include "product/editor/QRVTarvexCompressorView.h"
#include "product/editor/QRVTarvexXYPadAnimation.h"
#include "product/editor/TarvexAudioProcessorEditor.h"
#include "tests/support/ProcessorHarness.h"

// One whole editor frame as the window would paint it when everything is dirty: the pad
// animation's level step, then the editor with every component of the product view (background
// picture, dot field, pad and ball, read-outs, buttons) painted into an image of the window's size.
// The argument is the editor scale in percent. The share of one core at 60 frames per second is
// reported as the counter "core_at_60fps" (time per frame times 60). Target: under 10 % at 100 %.
// Run it under a display (xvfb-run -a), as the editor needs the desktop.
namespace
{
    void BM_EditorFrame (benchmark::State& state)
    {
        auto processor = (dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto& tarvexEditor = dynamic_cast<TarvexAudioProcessorEditor&> (*editor);

        const auto scale = (double) state.range (0) / 100.0;
        editor->setSize (juce::roundToInt (400 * scale), juce::roundToInt (432 * scale));

        auto& animation = tarvexEditor.getMainView().getProductView().getPadAnimation();
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        float level = 0.0f;

        for (auto _ : state)
        {
            level = level > 0.9f ? 0.1f : level + 0.05f; // keep the rings and dot sizes moving
            animation.advance (1000.0 / 60.0, level);

            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2));
        }

        // time per frame x 60: the inverse of (frames / 60) per second.
        state.counters["core_at_60fps"] =
            benchmark::Counter ((double) state.iterations() / 60.0,
                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        editor.reset();
    }
}

BENCHMARK (BM_EditorFrame)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseRealTime();
