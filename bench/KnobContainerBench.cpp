#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/BenchDataRoot.h"
#include "gui/controls/QRVKnobContainer.h"
#include "gui/styles/QRVKnobStyleFactory.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "tests/support/ProcessorHarness.h"

// The knob container painted as the editor draws it, into an image at the editor scale: the
// arguments are the style number and the scale in percent. "Still" repaints an unchanged control
// (cached layers and labels reused); "Moving" moves the value before every paint, as a drag or
// automation does, so the value-dependent layers draw again.
namespace
{
    constexpr int mixIndex = 2;

    template <bool moveValue>
    void BM_KnobContainerPaint (benchmark::State& state)
    {
        auto processor = (dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor());
        const auto style = (int) state.range (0);
        const auto scale = (float) state.range (1) / 100.0f;

        QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory(); // as the product's editor does
        QRVKnobContainer container (processor.get(), QRVKnobStyleFactory::getInstance());
        container.setStyle (style);

        if (container.getStyle() != style)
        {
            state.SkipWithError ("no look for this style in this build");
            return;
        }

        container.bindToParameter (mixIndex);
        container.setTopLeftPosition (0, 0);
        container.setVisible (true);

        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) container.getWidth() * scale),
                           juce::roundToInt ((float) container.getHeight() * scale),
                           true);
        auto& knob = container.getKnob();
        double value = 0.0;

        for (auto _ : state)
        {
            if (moveValue)
            {
                value = value > 0.95 ? 0.05 : value + 0.05;
                knob.setValue (knob.proportionOfLengthToValue (value), juce::sendNotificationSync);
            }

            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            container.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2));
        }
    }

    void styleAndScaleArgs (benchmark::internal::Benchmark* b)
    {
        for (const int style : { 3, 13 })
            for (const int scale : { 100, 200 })
                b->Args ({ style, scale });
    }
}

BENCHMARK_TEMPLATE (BM_KnobContainerPaint, false)
    ->Name ("BM_KnobContainerPaint/Still")
    ->Apply (styleAndScaleArgs)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_KnobContainerPaint, true)
    ->Name ("BM_KnobContainerPaint/Moving")
    ->Apply (styleAndScaleArgs)
    ->Unit (benchmark::kMicrosecond);
