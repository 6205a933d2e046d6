#pragma once

#include <memory>

#include "gui/controls/QRVKnobStyle.h"
#include "gui/controls/QRVKnobStyleFactoryInterface.h"

class QRVKnobLayerGroupBase;
class QRVParameterKnob;

/**
    Builds the layer group of a look for a knob: the group of the style's class with its layers,
    each layer drawing for that knob and holding the style's fixed settings. The group is not yet
    a child of anything; QRVParameterKnob::setLayerGroup installs it.

    Every style of QRVKnobStyle has a look; null comes back only for a value outside the
    enumeration.

    Threads: message thread only.
*/
std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob);

/**
    The framework's knob looks, as the views hand them to their knob containers: each style's
    group comes from createKnobLayerGroup. The factory holds no state, so one serves every control.

    Threads: message thread only.
*/
class QRVKnobStyleFactory final : public QRVKnobStyleFactoryInterface
{
public:
    /** The factory every view hands its controls; it lives as long as the program. */
    static const QRVKnobStyleFactory& getInstance();

    std::unique_ptr<QRVKnobLayerGroupBase> createLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob) const override;
};
