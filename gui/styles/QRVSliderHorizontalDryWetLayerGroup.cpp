/*
 * Assembles the horizontal dry/wet slider look. The constructor hands the base class one fixed set
 * of bounds and label settings, while createFor gives makeThreeLayerLook the strip rectangles and
 * modulation line settings from which the layered group is made.
 */
#include "gui/styles/QRVSliderHorizontalDryWetLayerGroup.h"

#include "gui/styles/QRVSliderHorizontalDryWetThumb.h"
#include "gui/styles/QRVSliderHorizontalDryWetTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalDryWetBounds { 0, 0, 317, 20 };
}

// The slider area covers x 38 to 277 of the 317 pixels, over the full height of 20.
QRVSliderHorizontalDryWetLayerGroup::QRVSliderHorizontalDryWetLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalDryWetBounds,
                                 { 38, 0, 239, 20 },
                                 besideMiddle (horizontalDryWetBounds, 17),
                                 besideMiddle (horizontalDryWetBounds, 0),
                                 0.8f,
                                 0,
                                 ThemeFonts::F1,
                                 juce::Justification::centredLeft,
                                 LabelPlacement::centredOnControl })
{
}

// The strip runs from x 26 to 213 within the 239 wide slider area. It starts where the track's 26
// pixel caption box ends, so the two must change together.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalDryWetLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderHorizontalDryWetLayerGroup,
                              QRVSliderHorizontalDryWetTrack,
                              QRVSliderHorizontalDryWetThumb> (
        knob,
        { 26.0f, 7.0f, 187.0f, 5.0f },
        { 26.0f, 7.0f, 187.0f, 5.0f },
        { 3.0f, 1.5f, 3.0f, true, false, false, true, ThemePalette::P32, ThemePalette::P8 });
}
