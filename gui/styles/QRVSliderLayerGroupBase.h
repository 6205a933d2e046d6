#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "gui/controls/QRVParameterKnob.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/styles/QRVSliderModulationLines.h"

/**
    The layer group of a linear slider look: a track, a thumb and one modulation-lines layer
    between them, or, for the looks with a level meter, two modulation-lines layers below the
    track. It answers the knob container's layout questions from the look's fixed geometry.

    Threads: message thread only.
*/
class QRVSliderLayerGroupBase : public QRVKnobLayerGroupBase
{
public:
    /** The geometry and label settings of one look (control coordinates, pixels). */
    struct Geometry
    {
        juce::Slider::SliderStyle sliderStyle = juce::Slider::LinearHorizontal;
        juce::Rectangle<int> totalBounds;
        juce::Rectangle<int> knobBounds;
        juce::Rectangle<int> modulationSliderBounds;
        juce::Rectangle<int> modulationDropdownBounds;
        float labelWidthRatio = 1.0f;
        int labelY = 0;
        juce::Font labelFont;
        juce::Justification labelJustification = juce::Justification::centredBottom;
        LabelPlacement labelPlacement = LabelPlacement::centredOnControl;
    };

    explicit QRVSliderLayerGroupBase (const Geometry& geometry);

    /** A 15 x 15 box at x whose top is 7 above the middle of the total bounds (integer halves):
        where the dry/wet looks put their modulation controls. */
    static juce::Rectangle<int> besideMiddle (juce::Rectangle<int> totalBounds, int x);

    /** Three-layer looks: the modulation lines. Meter looks: the track with its meter and both
        modulation-lines layers. */
    void repaintOverlay() override;

    juce::Slider::SliderStyle getSliderStyle() const override { return geometry.sliderStyle; }
    juce::Rectangle<int> getTotalBounds() const override { return geometry.totalBounds; }
    juce::Rectangle<int> getKnobBounds() const override { return geometry.knobBounds; }
    juce::Rectangle<int> getModulationSliderBounds() const override { return geometry.modulationSliderBounds; }
    juce::Rectangle<int> getModulationDropdownBounds() const override { return geometry.modulationDropdownBounds; }
    bool hasFixedSize() const override { return true; }
    bool showsValueLabel() const override { return true; }
    float getLabelWidthRatio() const override { return geometry.labelWidthRatio; }
    int getLabelY() const override { return geometry.labelY; }
    juce::Font getLabelFont() const override { return geometry.labelFont; }
    juce::Justification getLabelJustification() const override { return geometry.labelJustification; }
    LabelPlacement getLabelPlacement() const override { return geometry.labelPlacement; }

    QRVKnobLayerBase* getTrackLayer() const noexcept { return trackLayer; }
    QRVKnobLayerBase* getThumbLayer() const noexcept { return thumbLayer; }
    QRVSliderModulationLines* getModulationLinesLayer() const noexcept { return modulationLinesLayer; }
    QRVSliderModulationLines* getSecondModulationLinesLayer() const noexcept { return secondModulationLinesLayer; }

protected:
    /** Makes a modulation-lines layer for the knob with the look's settings. */
    static std::unique_ptr<QRVSliderModulationLines> makeModulationLines (
        QRVParameterKnob& knob,
        juce::Rectangle<float> area,
        const QRVSliderModulationLines::Settings& settings);

    /** A three-layer look of the group type for the knob: its track and thumb with their areas,
        and the modulation lines over the track area with the look's settings. */
    template <typename Group, typename Track, typename Thumb>
    static std::unique_ptr<QRVKnobLayerGroupBase> makeThreeLayerLook (QRVParameterKnob& knob,
                                                                      juce::Rectangle<float> trackArea,
                                                                      juce::Rectangle<float> thumbArea,
                                                                      const QRVSliderModulationLines::Settings& lines)
    {
        auto group = std::make_unique<Group>();
        auto track = std::make_unique<Track> (knob.getProcessorInterface(), &knob);
        track->setArea (trackArea);
        auto thumb = std::make_unique<Thumb> (knob.getProcessorInterface(), &knob);
        thumb->setArea (thumbArea);
        group->addThreeLayers (std::move (track), makeModulationLines (knob, trackArea, lines), std::move (thumb));
        return group;
    }

    /** Adds the layers of a three-layer look, bottom to top: track, modulation lines, thumb. */
    void addThreeLayers (std::unique_ptr<QRVKnobLayerBase> track,
                         std::unique_ptr<QRVSliderModulationLines> lines,
                         std::unique_ptr<QRVKnobLayerBase> thumb);

    /** Adds the layers of a meter look, bottom to top: both modulation lines, track, thumb. */
    void addMeterLayers (std::unique_ptr<QRVSliderModulationLines> lines,
                         std::unique_ptr<QRVSliderModulationLines> secondLines,
                         std::unique_ptr<QRVKnobLayerBase> track,
                         std::unique_ptr<QRVKnobLayerBase> thumb);

private:
    Geometry geometry;
    QRVKnobLayerBase* trackLayer = nullptr;
    QRVKnobLayerBase* thumbLayer = nullptr;
    QRVSliderModulationLines* modulationLinesLayer = nullptr;
    QRVSliderModulationLines* secondModulationLinesLayer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderLayerGroupBase)
};
