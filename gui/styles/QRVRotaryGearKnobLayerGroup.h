#pragma once

#include <memory>

#include "gui/styles/QRVRotaryKnobLayerGroup.h"

/**
    The gear knob look (style 3): the gear face under the modulation rings, in the gear layout.

    Threads: message thread only.
*/
class QRVRotaryGearKnobLayerGroup : public QRVRotaryKnobLayerGroup
{
public:
    QRVRotaryGearKnobLayerGroup();

    /** Builds the look for the knob: the group (click-transparent, not yet in the knob) with the
        face (buffered) and the rings on top, both made on the knob's processor services with their
        fixed settings. The caller installs the group in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

    /** The gear icon's outline fitted to the 32 x 32 square centred on the face centre. Empty
        when the icon cannot be read. */
    static juce::Path makeGearOutline (juce::Point<float> centre);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryGearKnobLayerGroup)
};
