#include "gui/styles/QRVKnobStyleFactory.h"

#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"

std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob)
{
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
        case QRVKnobStyle::tarvexDryWet: return QRVSliderHorizontalTarvexDryWetLayerGroup::createFor (knob);
        case QRVKnobStyle::horizontalMeterLarge: return QRVSliderHorizontalMeterLargeLayerGroup::createFor (knob);
        case QRVKnobStyle::verticalMeterLarge: return QRVSliderVerticalMeterLargeLayerGroup::createFor (knob);
    }

    return nullptr;
}

//==================================================================================================
const QRVKnobStyleFactory& QRVKnobStyleFactory::getInstance()
{
    static const QRVKnobStyleFactory factory;
    return factory;
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVKnobStyleFactory::createLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob) const
{
    return createKnobLayerGroup (style, knob);
}
