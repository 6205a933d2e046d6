#include "gui/styles/QRVKnobStyleFactory.h"

#include "gui/styles/QRVKnobLayerGroupBase.h"

std::unique_ptr<QRVKnobLayerGroupBase> createKnobLayerGroup (QRVKnobStyle style, QRVParameterKnob& knob)
{
    juce::ignoreUnused (knob);

    switch (style)
    {
        case QRVKnobStyle::gearKnob:
        case QRVKnobStyle::lightSteelMiniKnob:
        case QRVKnobStyle::darkSteelMiniKnob:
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
