/*
 * Turns a knob style into a newly built layer group by calling the createFor of the matching
 * class. One style takes another path: it goes through a function pointer that
 * setProductLookCreator stores for the whole program, so the pointer has to be set before that
 * style is requested. The factory object merely forwards to the free function
 * createKnobLayerGroup, and callers of either must be ready for null.
 */
#include "gui/styles/QRVKnobStyleFactory.h"

#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"

namespace
{
    /** The product's look creator; only the message thread reads or writes it. */
    QRVKnobStyleFactory::ProductLookCreator productKnobLookCreator = nullptr;

    std::unique_ptr<QRVKnobLayerGroupBase> createProductKnobLook (QRVParameterKnob& knob)
    {
        // The pointer is read at each request, so a creator handed over late still serves the
        // knobs built after it. What it returns is passed on unchecked, null included.
        if (productKnobLookCreator != nullptr)
            return productKnobLookCreator (knob);

        QRVLogStream::write (knob.getProcessorInterface(),
                             QRVLogLevel::warn,
                             "KNOB STYLE " + juce::String ((int) QRVKnobStyle::tarvexDryWet)
                                 + " IS THE PRODUCT'S OWN LOOK AND NO PRODUCT HANDED IT OVER");
        return nullptr;
    }
}

std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob)
{
    // Leaving out a default label lets compilers that check enum switches report a style added
    // without a case.
    switch (style)
    {
        case QRVKnobStyle::gearKnob: return QRVRotaryGearKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::lightSteelMiniKnob: return QRVRotaryLightSteelMiniKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::darkSteelMiniKnob: return QRVRotaryDarkSteelMiniKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::horizontalSmall: return QRVSliderHorizontalSmallLayerGroup::createFor (knob);
        case QRVKnobStyle::verticalSmall: return QRVSliderVerticalSmallLayerGroup::createFor (knob);
        case QRVKnobStyle::horizontalLarge: return QRVSliderHorizontalLargeLayerGroup::createFor (knob);
        case QRVKnobStyle::horizontalTiny: return QRVSliderHorizontalTinyLayerGroup::createFor (knob);
        case QRVKnobStyle::dryWet: return QRVSliderHorizontalDryWetLayerGroup::createFor (knob);
        case QRVKnobStyle::tarvexDryWet: return createProductKnobLook (knob);
        case QRVKnobStyle::horizontalMeterLarge: return QRVSliderHorizontalMeterLargeLayerGroup::createFor (knob);
        case QRVKnobStyle::verticalMeterLarge: return QRVSliderVerticalMeterLargeLayerGroup::createFor (knob);
    }

    // Reached when the value matches no enumerator, which a cast from a stored number can produce.
    return nullptr;
}

//==================================================================================================
const QRVKnobStyleFactory& QRVKnobStyleFactory::getInstance()
{
    // Built on the first call; the language guarantees that this happens once.
    static const QRVKnobStyleFactory factory;
    return factory;
}

void QRVKnobStyleFactory::setProductLookCreator (ProductLookCreator creator) noexcept
{
    // Affects later requests for the style; groups already built are not touched.
    productKnobLookCreator = creator;
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVKnobStyleFactory::createLayerGroup (QRVKnobStyle style,
                                                                              QRVParameterKnob& knob) const
{
    return createKnobLayerGroup (style, knob);
}
