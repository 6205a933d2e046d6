#pragma once

#include <memory>

#include "gui/controls/QRVKnobStyle.h"

class QRVKnobLayerGroupBase;
class QRVParameterKnob;

/**
    Builds the layer group of a look for a knob: the group of the style's class with its layers,
    each layer drawing for that knob and holding the style's fixed settings. The group is not yet
    a child of anything; QRVParameterKnob::setKnobStyle installs it.

    Every style of QRVKnobStyle has a look; null comes back only for a value outside the
    enumeration.

    Threads: message thread only.
*/
std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob);
