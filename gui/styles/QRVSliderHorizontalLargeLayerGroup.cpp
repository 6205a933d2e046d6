/*
 * Assembles the large horizontal slider look: the constructor fixes bounds and label settings for
 * the base class, and createFor supplies the strip and modulation line settings for the layers.
 */
#include "gui/styles/QRVSliderHorizontalLargeLayerGroup.h"

#include "gui/styles/QRVSliderHorizontalLargeThumb.h"
#include "gui/styles/QRVSliderHorizontalLargeTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalLargeBounds { 0, 0, 189, 48 };
}

// The slider area ends at y 30, and the two 15 x 15 modulation controls start below it at 31, side
// by side with 3 pixels between them (6 + 15 = 21, then 24).
QRVSliderHorizontalLargeLayerGroup::QRVSliderHorizontalLargeLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalLargeBounds,
                                 { 0, 4, 189, 26 },
                                 { 6, 31, 15, 15 },
                                 { 24, 31, 15, 15 },
                                 0.5f,
                                 31,
                                 ThemeFonts::F0,
                                 juce::Justification::centredBottom,
                                 LabelPlacement::centredOnControl })
{
}

// The strip spans x 6 to 183, leaving 6 pixels on each side of the 189 wide area. The lines are
// centred and not clipped to the strip.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalLargeLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderHorizontalLargeLayerGroup,
                              QRVSliderHorizontalLargeTrack,
                              QRVSliderHorizontalLargeThumb> (
        knob,
        { 6.0f, 5.0f, 177.0f, 15.0f },
        { 6.0f, 5.0f, 177.0f, 15.0f },
        { 4.0f, 2.0f, 4.0f, false, false, true, true, ThemePalette::P28, ThemePalette::P8 });
}
