#include "gui/styles/QRVKnobStyleFactory.h"

#include "gui/styles/QRVKnobLayerGroupBase.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"

std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob)
{
    switch (style)
    {
        case QRVKnobStyle::gearKnob:                return QRVRotaryGearKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::lightSteelMiniKnob:      return QRVRotaryLightSteelMiniKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::darkSteelMiniKnob:       return QRVRotaryDarkSteelMiniKnobLayerGroup::createFor (knob);
        case QRVKnobStyle::horizontalSmall:
        case QRVKnobStyle::verticalSmall:
        case QRVKnobStyle::horizontalLarge:
        case QRVKnobStyle::horizontalMeterLarge:
        case QRVKnobStyle::verticalMeterLarge:
        case QRVKnobStyle::horizontalTiny:
        case QRVKnobStyle::dryWet:
        case QRVKnobStyle::tarvexDryWet:
            break;
    }

    return nullptr;
}
