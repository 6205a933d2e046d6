/*
 * Assembles a slider look with a level meter: the constructor hands fixed geometry to the base
 * class, and createFor builds the layers for one knob and passes their ownership to the group.
 * Layer areas count from the knob bounds, 156 wide, not from the 180 wide control. They share x 2
 * and width 152, so the ends of lines, bars and thumb travel line up.
 */
#include "gui/styles/QRVSliderHorizontalMeterLargeLayerGroup.h"

#include "gui/styles/QRVSliderHorizontalMeterLargeThumb.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalMeterLargeBounds { 0, 0, 180, 30 };
}

QRVSliderHorizontalMeterLargeLayerGroup::QRVSliderHorizontalMeterLargeLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalMeterLargeBounds,
                                 { 19, 0, 156, 30 },
                                 { 1, 1, 15, 15 },
                                 { 1, horizontalMeterLargeBounds.getHeight() - 14, 15, 15 },
                                 1.0f,
                                 224,
                                 ThemeFonts::F0,
                                 juce::Justification::centredBottom,
                                 LabelPlacement::centredOnControl })
{
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalMeterLargeLayerGroup::createFor (QRVParameterKnob& knob)
{
    auto group = std::make_unique<QRVSliderHorizontalMeterLargeLayerGroup>();
    auto* processor = knob.getProcessorInterface();

    auto track = std::make_unique<QRVSliderHorizontalMeterLargeTrack> (processor, &knob);
    track->setArea ({ 2.0f, 9.0f, 152.0f, 12.0f });
    track->setTrackColour (ThemePalette::P29);
    // The bars must match the strips the track paints: its area runs from y 9 to 21, so the 5
    // pixel strips lie at 9 to 14 and 16 to 21, with a gap of 2.
    track->getMeter().setBarAreas ({ 2.0f, 9.0f, 152.0f, 5.0f }, { 2.0f, 16.0f, 152.0f, 5.0f });
    // The meter is a member of the track, so this only attaches it and passes no ownership.
    track->addAndMakeVisible (track->getMeter());

    auto thumb = std::make_unique<QRVSliderHorizontalMeterLargeThumb> (processor, &knob);
    thumb->setArea ({ 2.0f, 2.0f, 152.0f, 26.0f });

    // Line thickness, line corner, corner, clip to strip, vertical, centred lines, rounded value
    // bar, dark (fully transparent) and light value bar colours.
    const QRVSliderModulationLines::Settings lines {
        3.0f, 1.5f, 1.5f, false, false, true, true, ThemePalette::P28.withAlpha ((juce::uint8) 0), ThemePalette::P8
    };

    // The first lines layer runs above the bars (y 4 to 7), the second below them (y 23 to 26).
    group->addMeterLayers (makeModulationLines (knob, { 2.0f, 4.0f, 152.0f, 3.0f }, lines),
                           makeModulationLines (knob, { 2.0f, 23.0f, 152.0f, 3.0f }, lines),
                           std::move (track),
                           std::move (thumb));
    return group;
}
