#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/BenchDataRoot.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/ProcessorHarness.h"

// What a value change costs a rotary look: its face and its rings painted afresh (they are
// buffered to images, so this is the work of one repaint) into an image at the editor scale. The
// value moves every iteration, so the cap sweeps and the gear shadow are redrawn as in use.
// Arguments: style number (3 gear, 4 light mini, 5 dark mini), scale in percent, theme mode.
namespace
{
    std::unique_ptr<QRVKnobLayerGroupBase> makeRotaryLook (int style, QRVParameterKnob& knob)
    {
        switch (style)
        {
            case 3: return QRVRotaryGearKnobLayerGroup::createFor (knob);
            case 4: return QRVRotaryLightSteelMiniKnobLayerGroup::createFor (knob);
            default: return QRVRotaryDarkSteelMiniKnobLayerGroup::createFor (knob);
        }
    }

    void BM_RotaryLookRepaint (benchmark::State& state)
    {
        auto processor = (dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor());
        processor->getThemeManager()->setThemeMode ((int) state.range (2));
        const auto scale = (float) state.range (1) / 100.0f;

        QRVParameterKnob knob (processor.get(), nullptr);
        knob.bindToParameter (2);
        knob.setLayerGroup (makeRotaryLook ((int) state.range (0), knob));
        auto* group = knob.getLayerGroup();

        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) knob.getWidth() * scale),
                           juce::roundToInt ((float) knob.getHeight() * scale),
                           true);
        double value = 0.0;

        for (auto _ : state)
        {
            value = value > 0.95 ? 0.0 : value + 0.01;
            knob.setValue (value, juce::dontSendNotification);
            image.clear (image.getBounds());

            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));

            for (int i = 0; i < group->getNumLayers(); ++i)
                group->getLayer (i)->paint (g);
        }

        knob.setLayerGroup (nullptr);
    }
}

BENCHMARK (BM_RotaryLookRepaint)
    ->ArgNames ({ "style", "scale", "dark" })
    ->ArgsProduct ({ { 3, 4, 5 }, { 100, 200 }, { 1 } })
    ->Args ({ 3, 100, 0 })
    ->Args ({ 3, 200, 0 })
    ->Unit (benchmark::kMicrosecond);
