#pragma once

#include <memory>

#include "gui/styles/QRVRotaryKnobLayerGroup.h"

/**
    The dark steel mini knob look (style 5): the dark steel mini knob face under the modulation rings, in the steel mini
    knobs' layout.

    Threads: message thread only.
*/
class QRVRotaryDarkSteelMiniKnobLayerGroup : public QRVRotaryKnobLayerGroup
{
public:
    QRVRotaryDarkSteelMiniKnobLayerGroup();

    /** Builds the look for the knob: the group (click-transparent, not yet in the knob) with the
        face (buffered) and the rings on top, both made on the knob's processor services with their
        fixed settings. The caller installs the group in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryDarkSteelMiniKnobLayerGroup)
};
