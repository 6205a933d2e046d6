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

    Every style of QRVKnobStyle has a look of the framework's but tarvexDryWet, which is the
    product's own: the framework holds no look of the product's, so that style is built through
    the creator the product hands over (QRVKnobStyleFactory::setProductLookCreator). Null comes
    back for a value outside the enumeration, and for tarvexDryWet while the product has handed
    none (logged).

    Threads: message thread only.
*/
std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob);

/**
    The framework's knob looks, as the views hand them to their knob containers: each style's
    group comes from createKnobLayerGroup. The factory holds no state of its own but the product's
    look creator, shared by every instance, so one serves every control.

    Threads: message thread only.
*/
class QRVKnobStyleFactory final : public QRVKnobStyleFactoryInterface
{
public:
    /** Builds the product's own look for a knob, as the product's layer groups do. */
    using ProductLookCreator = std::unique_ptr<QRVKnobLayerGroupBase> (*) (QRVParameterKnob& knob);

    /** The factory every view hands its controls; it lives as long as the program. */
    static const QRVKnobStyleFactory& getInstance();

    /** Hands over the creator of the product's look (QRVKnobStyle::tarvexDryWet), which the
        product calls before it sets that style; null takes it back. The creator must stay valid
        for as long as a knob may be set to the style. */
    static void setProductLookCreator (ProductLookCreator creator) noexcept;

    std::unique_ptr<QRVKnobLayerGroupBase> createLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob) const override;
};
