#pragma once

#include <memory>

#include "gui/controls/QRVKnobStyle.h"

class QRVKnobLayerGroupBase;
class QRVParameterKnob;

/**
    Where a knob gets the look of a style from. The controls know the looks only through this
    interface: the styles implement it (QRVKnobStyleFactory), and whoever creates a knob container
    hands it one, which must outlive the container.

    Threads: message thread only.
*/
class QRVKnobStyleFactoryInterface
{
public:
    virtual ~QRVKnobStyleFactoryInterface() = default;

    /** The layer group of the style's look, drawing for the knob and not yet a child of anything;
        null when the factory has no look for the style. */
    virtual std::unique_ptr<QRVKnobLayerGroupBase> createLayerGroup (QRVKnobStyle style,
                                                                     QRVParameterKnob& knob) const = 0;
};
