/*
 * Builds a gear knob's layers: the icon is read and fitted once per knob, then the face gets its
 * centre, outline and four shadows before it is moved into the group with the rings.
 */
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"

#include "theme/EmbeddedResources.h"

#include "gui/styles/QRVRotaryGearKnob.h"
#include "gui/styles/QRVRotaryModulationRings.h"
#include "gui/drawing/QRVSvgIcon.h"

namespace
{
    // Face and outline must share this point, because paint turns the outline about the face
    // centre.
    const juce::Point<float> gearKnobCentre { 55.0f, 42.0f };
}

QRVRotaryGearKnobLayerGroup::QRVRotaryGearKnobLayerGroup() : QRVRotaryKnobLayerGroup (Layout::gear) {}

juce::Path QRVRotaryGearKnobLayerGroup::makeGearOutline (juce::Point<float> centre)
{
    QRVSvgIcon icon;
    icon.load (ThemeResources::R6, (size_t) ThemeResources::R6Size);

    // An unreadable icon gives an empty path, so the gear is missing while rim, face, cap and
    // pointer are still drawn.
    if (icon.getDrawable() == nullptr)
        return {};

    auto outline = icon.getDrawable()->getOutlineAsPath();

    // An empty outline has no size to scale from, so it is returned before the fit.
    if (outline.isEmpty())
        return {};

    // Stretched to the square independently in x and y, as the icon's own box is.
    const juce::Rectangle<float> square (centre.x - 16.0f, centre.y - 16.0f, 32.0f, 32.0f);
    outline.applyTransform (outline.getTransformToScaleToFit (square, false));
    return outline;
}

std::unique_ptr<QRVKnobLayerGroupBase> QRVRotaryGearKnobLayerGroup::createFor (QRVParameterKnob& knob)
{
    auto group = std::make_unique<QRVRotaryGearKnobLayerGroup>();
    auto face = std::make_unique<QRVRotaryGearKnob> (knob);
    face->setKnobCentre (gearKnobCentre);
    face->setGearOutline (makeGearOutline (gearKnobCentre));
    face->getLightRimShadow().addShadow ({ juce::Colour (0x9670798a), 0, 3, 1 });
    face->getLightGearShadow().addShadow ({ juce::Colour (0x9670798a), 0, 2, 1 });
    face->getDarkRimShadow().addShadow ({ juce::Colour (0x73000000), 1, 4, 8 });
    face->getDarkGearShadow().addShadow ({ juce::Colour (0xd9000000), 2, 2, 6 });
    group->addLayers (std::move (face), group->makeRings (knob));
    return group;
}
