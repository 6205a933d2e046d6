/*
 * Keeps a look's fixed geometry and non-owning pointers to its layers, which addLayer takes over.
 * A look calls either addThreeLayers or addMeterLayers once; the second lines pointer stays null
 * in the three-layer case, and repaintOverlay tells the two kinds apart by it.
 */
#include "gui/styles/QRVSliderLayerGroupBase.h"

#include "gui/controls/QRVParameterKnob.h"

QRVSliderLayerGroupBase::QRVSliderLayerGroupBase (const Geometry& g) : geometry (g) {}

juce::Rectangle<int> QRVSliderLayerGroupBase::besideMiddle (juce::Rectangle<int> t, int x)
{
    // For a height of 30 from y 0 the top is 15 - 7 = 8, so the box covers 8 to 23; an odd height
    // such as 25 halves to 12.
    return { x, t.getY() + t.getHeight() / 2 - 7, 15, 15 };
}

void QRVSliderLayerGroupBase::repaintOverlay()
{
    // addMeterLayers sets the track together with the second lines, so the track needs no null
    // check of its own here.
    if (secondModulationLinesLayer != nullptr)
    {
        trackLayer->repaint();
        secondModulationLinesLayer->repaint();
    }

    if (modulationLinesLayer != nullptr)
        modulationLinesLayer->repaint();
}

std::unique_ptr<QRVSliderModulationLines> QRVSliderLayerGroupBase::makeModulationLines (
    QRVParameterKnob& knob,
    juce::Rectangle<float> area,
    const QRVSliderModulationLines::Settings& settings)
{
    auto lines = std::make_unique<QRVSliderModulationLines> (knob.getProcessorInterface(), &knob);
    lines->setArea (area);
    lines->setSettings (settings);
    return lines;
}

void QRVSliderLayerGroupBase::addThreeLayers (std::unique_ptr<QRVKnobLayerBase> track,
                                              std::unique_ptr<QRVSliderModulationLines> lines,
                                              std::unique_ptr<QRVKnobLayerBase> thumb)
{
    // The order of adding is the stacking order, so the thumb must come last to stay on top.
    trackLayer = addLayer (std::move (track));
    modulationLinesLayer = addLayer (std::move (lines));
    thumbLayer = addLayer (std::move (thumb));
}

void QRVSliderLayerGroupBase::addMeterLayers (std::unique_ptr<QRVSliderModulationLines> lines,
                                              std::unique_ptr<QRVSliderModulationLines> secondLines,
                                              std::unique_ptr<QRVKnobLayerBase> track,
                                              std::unique_ptr<QRVKnobLayerBase> thumb)
{
    // Both lines layers go in before the track, so the track and its meter draw over them.
    modulationLinesLayer = addLayer (std::move (lines));
    secondModulationLinesLayer = addLayer (std::move (secondLines));
    trackLayer = addLayer (std::move (track));
    thumbLayer = addLayer (std::move (thumb));
}
