/*
 * Assembles the layers of one dark steel mini knob and hands them over as a finished group.
 */
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"

#include "gui/styles/QRVRotaryDarkSteelMiniKnob.h"
#include "gui/styles/QRVRotaryModulationRings.h"

QRVRotaryDarkSteelMiniKnobLayerGroup::QRVRotaryDarkSteelMiniKnobLayerGroup()
    : QRVRotaryKnobLayerGroup (Layout::steelMini)
{
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVRotaryDarkSteelMiniKnobLayerGroup::createFor (QRVParameterKnob& knob)
{
    auto group = std::make_unique<QRVRotaryDarkSteelMiniKnobLayerGroup>();
    auto face = std::make_unique<QRVRotaryDarkSteelMiniKnob> (knob);
    // The settings go in now, because the face is moved into the group on the next line.
    writeSteelMiniSettings (*face);
    group->addLayers (std::move (face), group->makeRings (knob));
    return group;
}
