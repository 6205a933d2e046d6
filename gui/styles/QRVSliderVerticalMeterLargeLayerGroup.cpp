/*
 * Assembles the large vertical meter slider: a track with a built-in two-channel meter, a thumb,
 * and one modulation line layer for each side. The constructor hands the fixed layout to the base
 * class, and createFor builds and places the layers for one knob before passing them to the group.
 * The pixel positions of the layers depend on each other, so moving one strip means adjusting the
 * others.
 */
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"

#include "gui/styles/QRVSliderVerticalMeterLargeThumb.h"
#include "gui/styles/QRVSliderVerticalMeterLargeTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    // The constructor derives two of its rectangles from this size, so they follow the right and
    // bottom edges when it changes.
    const juce::Rectangle<int> verticalMeterLargeBounds { 0, 0, 40, 176 };
}

QRVSliderVerticalMeterLargeLayerGroup::QRVSliderVerticalMeterLargeLayerGroup()
    : QRVSliderLayerGroupBase (
        { juce::Slider::LinearVertical,
          verticalMeterLargeBounds,
          { 5, 0, 30, 156 },
          { 0, verticalMeterLargeBounds.getHeight() - 15, 15, 15 },
          { verticalMeterLargeBounds.getWidth() - 19, verticalMeterLargeBounds.getHeight() - 16, 17, 17 },
          1.0f,
          224,
          ThemeFonts::F0,
          juce::Justification::centredBottom,
          LabelPlacement::centredOnControl })
{
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderVerticalMeterLargeLayerGroup::createFor (QRVParameterKnob& knob)
{
    auto group = std::make_unique<QRVSliderVerticalMeterLargeLayerGroup>();
    auto* processor = knob.getProcessorInterface();

    auto track = std::make_unique<QRVSliderVerticalMeterLargeTrack> (processor, &knob);
    // The area spans both 5 pixel strips, x 9 to 14 and 16 to 21, with the 2 pixel gap between
    // them.
    track->setArea ({ 9.0f, 2.0f, 12.0f, 152.0f });
    track->setStripAreas ({ 9.0f, 2.0f, 5.0f, 152.0f }, { 16.0f, 2.0f, 5.0f, 152.0f });
    // Uses the same rectangles as the strips. They are in the meter's own coordinates, so bars and
    // strips line up only while the meter sits at the track's origin.
    track->getMeter().setBarAreas ({ 9.0f, 2.0f, 5.0f, 152.0f }, { 16.0f, 2.0f, 5.0f, 152.0f });
    // Adding a child by reference does not transfer ownership; the meter remains the track's.
    track->addAndMakeVisible (track->getMeter());

    auto thumb = std::make_unique<QRVSliderVerticalMeterLargeThumb> (processor, &knob);
    thumb->setArea ({ 2.0f, 2.0f, 26.0f, 152.0f });

    // Line thickness, line corner, corner, clip to strip, vertical, centred lines, rounded value
    // bar, dark (fully transparent) and light value bar colours.
    const QRVSliderModulationLines::Settings lines {
        2.0f, 1.0f, 1.0f, true, true, true, true, ThemePalette::P28.withAlpha ((juce::uint8) 0), ThemePalette::P8
    };

    // Vertical lines are drawn 2 pixels right of their area, so these areas put them at x 5 to 7
    // and 23 to 25, on either side of the strips. The moves empty track and thumb, so their setup
    // has to be finished by now.
    group->addMeterLayers (makeModulationLines (knob, { 0.0f, 2.0f, 3.0f, 152.0f }, lines),
                           makeModulationLines (knob, { 18.0f, 2.0f, 3.0f, 152.0f }, lines),
                           std::move (track),
                           std::move (thumb));
    return group;
}
