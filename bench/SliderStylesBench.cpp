/*
 * Measures a slider look without a window. A processor supplies the theme and the parameter, a
 * knob is bound to it, and the look under test is installed on the knob. Each iteration then moves
 * the value, repaints the layers and composites them offscreen. The setup order matters, since the
 * knob takes the processor and the look takes the knob.
 */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/BenchDataRoot.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVSliderHorizontalDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/ProcessorHarness.h"

// What a value change costs a slider look: the knob repaints every layer of its group (buffered
// layers redraw into their images) and the whole group is composited into an image at the editor
// scale. The value moves every iteration, so thumbs and their shadows are redrawn as in use.
// Arguments: style number (6 .. 13), scale in percent, theme mode.
namespace
{
    std::unique_ptr<QRVKnobLayerGroupBase> makeSliderLook (int style, QRVParameterKnob& knob)
    {
        switch (style)
        {
            case 6: return QRVSliderHorizontalSmallLayerGroup::createFor (knob);
            case 7: return QRVSliderVerticalSmallLayerGroup::createFor (knob);
            case 8: return QRVSliderHorizontalLargeLayerGroup::createFor (knob);
            case 9: return QRVSliderHorizontalMeterLargeLayerGroup::createFor (knob);
            case 10: return QRVSliderVerticalMeterLargeLayerGroup::createFor (knob);
            case 11: return QRVSliderHorizontalTinyLayerGroup::createFor (knob);
            case 12: return QRVSliderHorizontalDryWetLayerGroup::createFor (knob);
            // Style 13 lands here, but so does any number outside 6 to 12, which would measure
            // this look without an error.
            default: return QRVSliderHorizontalTarvexDryWetLayerGroup::createFor (knob);
        }
    }

    void BM_SliderLookRepaint (benchmark::State& state)
    {
        // The comma operator evaluates left to right, so the data root and message manager calls
        // finish before the processor is created.
        auto processor = (dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor());
        processor->getThemeManager()->setThemeMode ((int) state.range (2));
        const auto scale = (float) state.range (1) / 100.0f;

        QRVParameterKnob knob (processor.get(), nullptr);
        knob.bindToParameter (2);
        knob.setLayerGroup (makeSliderLook ((int) state.range (0), knob));
        auto* group = knob.getLayerGroup();

        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) knob.getWidth() * scale),
                           juce::roundToInt ((float) knob.getHeight() * scale),
                           true);
        double value = 0.0;

        for (auto _ : state)
        {
            // Climbs by 0.01 and returns to 0 once past 0.95, so neighbouring iterations never
            // draw the same value.
            value = value > 0.95 ? 0.0 : value + 0.01;
            knob.setValue (value, juce::dontSendNotification);
            group->repaintLayers();
            // Without clearing, translucent pixels such as shadows would build up from one
            // iteration to the next.
            image.clear (image.getBounds());

            // A new context starts unscaled; adding the transform to a kept one would compound it,
            // 2 then 4 at 200 percent.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            group->paintEntireComponent (g, false);
        }

        knob.setLayerGroup (nullptr);
    }
}

// Sixteen runs in theme mode 1, plus style 13 at both scales in mode 0.
BENCHMARK (BM_SliderLookRepaint)
    ->ArgNames ({ "style", "scale", "dark" })
    ->ArgsProduct ({ { 6, 7, 8, 9, 10, 11, 12, 13 }, { 100, 200 }, { 1 } })
    ->Args ({ 13, 100, 0 })
    ->Args ({ 13, 200, 0 })
    ->Unit (benchmark::kMicrosecond);
