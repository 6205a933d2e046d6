/*
 * Builds a steel mini look for one knob: createFor makes the group, prepares the face, adds it
 * with matching rings and hands ownership to the caller.
 */
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"

#include "gui/styles/QRVRotaryLightSteelMiniKnob.h"
#include "gui/styles/QRVRotaryModulationRings.h"

QRVRotaryLightSteelMiniKnobLayerGroup::QRVRotaryLightSteelMiniKnobLayerGroup()
    : QRVRotaryKnobLayerGroup (Layout::steelMini)
{
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVRotaryLightSteelMiniKnobLayerGroup::createFor (QRVParameterKnob& knob)
{
    auto group = std::make_unique<QRVRotaryLightSteelMiniKnobLayerGroup>();
    auto face = std::make_unique<QRVRotaryLightSteelMiniKnob> (knob);
    // Must come before the move below, which leaves face empty.
    writeSteelMiniSettings (*face);
    group->addLayers (std::move (face), group->makeRings (knob));
    return group;
}
