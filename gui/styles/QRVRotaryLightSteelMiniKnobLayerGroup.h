#pragma once

#include <memory>

#include "gui/styles/QRVRotaryKnobLayerGroup.h"

/**
    The light steel mini knob look (style 4): the light steel mini knob face under the modulation
    rings, in the steel mini knobs' layout.

    Threads: message thread only.
*/
class QRVRotaryLightSteelMiniKnobLayerGroup : public QRVRotaryKnobLayerGroup
{
public:
    QRVRotaryLightSteelMiniKnobLayerGroup();

    /** Builds the look for the knob: the group (click-transparent, not yet in the knob) with the
        face (buffered) and the rings on top, both made on the knob's processor services with their
        fixed settings. The caller installs the group in the knob. */
    static std::unique_ptr<QRVKnobLayerGroupBase> createFor (QRVParameterKnob& knob);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryLightSteelMiniKnobLayerGroup)
};
