/*
 * Draws the value track, value arc and tick around a rotary face, and inside them a ring for the
 * modulation depth of the slot the container shows. The listener callbacks only request a repaint;
 * paint then reads the current state from the knob and the managers. Positions stay proportions of
 * the range until _angle turns them into rotary angles, and _strokeArc draws the arcs through one
 * shared path. The geometry has to be set before the first paint.
 */
#include "gui/styles/QRVRotaryModulationRings.h"

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "gui/controls/QRVModulationSlotDisplay.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryDrawing.h"
#include "gui/drawing/QRVThemeMode.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "theme/ThemePalette.h"

// The alpha of 0x80 is about half, so the ring colours show through the markers.
const juce::Colour QRVRotaryModulationRings::markerColour { 0x801e1e1e };

namespace
{
    /** The share of the range a marker arc covers past its end of the depth range. */
    constexpr double markerSpan = 0.01;
}

QRVRotaryModulationRings::QRVRotaryModulationRings (QRVParameterKnob& owner)
    : QRVKnobLayerBase (owner.getProcessorInterface(), &owner),
      QRVModulationManager::Listener (owner.getProcessorInterface())
{
    // paint() runs only after a repaint request; until then the cached image is shown, which is
    // why the callbacks below must call repaint().
    setBufferedToImage (true);
}

QRVRotaryModulationRings::~QRVRotaryModulationRings() = default;

float QRVRotaryModulationRings::getDepthRingRadius() const noexcept
{
    // The radius is that of the stroke's middle line. Steel mini: 1.25 + 16 + 0 = 17.25, so the
    // ring covers 16 to 18.5 and stays inside the value track, which covers 19.25 to 20.75. Gear:
    // 1.5 + 21 + 1 = 23.5.
    return 0.5f * geometry.depthRingWidth + 0.5f * geometry.faceDiameter + geometry.depthRingGap;
}

int QRVRotaryModulationRings::getShownModulationSlot() const
{
    // The cast gives null when the knob's owner is no slot display, and the result is then -1.
    if (ownerKnob != nullptr)
        if (auto* display = dynamic_cast<QRVModulationSlotDisplay*> (ownerKnob->getOwner()))
            return display->getShownModulationSlot();

    return -1;
}

//==================================================================================================
void QRVRotaryModulationRings::modulatorSelectionChanged() { repaint(); }

void QRVRotaryModulationRings::modulationChanged (int parameterIndex, int modulatorIndex)
{
    if (ownerKnob == nullptr || ! ownerKnob->isBoundToParameter())
        return;

    const auto slot = getShownModulationSlot();

    // Testing slot >= 0 first keeps the "no slot" value -1 from matching a modulatorIndex of -1.
    if (slot >= 0 && parameterIndex == ownerKnob->getParameterIndex() && modulatorIndex == slot)
        repaint();
}

//==================================================================================================
void QRVRotaryModulationRings::paint (juce::Graphics& g)
{
    // This check also covers _angle and _paintModulation, which use ownerKnob without testing it.
    if (ownerKnob == nullptr)
        return;

    auto& knob = *ownerKnob;
    auto* services = getProcessorInterface();
    const auto p = QRVRotaryDrawing::getValueProportion (knob);
    const auto a = _angle (p);
    // Both conditions count, because _paintModulation dereferences the bound parameter without a
    // null check.
    const bool bound = knob.isBoundToParameter() && knob.getBoundParameter() != nullptr;
    auto* parameters = services != nullptr ? services->getParameterManager() : nullptr;

    // Fallback for an unbound knob or an absent parameter manager: the value arc then ends exactly
    // at the tick.
    auto modulatedAngle = a;

    // The modulated value is used directly as a proportion. With the knob at 0.5 and a modulated
    // value of 0.7, the arc runs to 0.7 while the tick stays at 0.5.
    if (bound && parameters != nullptr)
        modulatedAngle = _angle ((double) parameters->getModulatedValue (knob.getParameterIndex()));

    if (bound)
        if (const auto slot = getShownModulationSlot(); slot >= 0)
            _paintModulation (g, p, slot);

    // The value track: the rest of the sweep in the track colour, the value arc up to the modulated
    // value over it, and the tick at the knob's own value.
    const bool dark = isDarkTheme (services);
    const auto trackColour = dark ? ThemePalette::P8 : ThemePalette::P7;
    const auto valueColour = dark ? ThemePalette::P7 : ThemePalette::P8;
    const auto rotary = knob.getRotaryParameters();
    const juce::PathStrokeType roundStroke (geometry.valueTrackWidth,
                                            juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::rounded);

    g.setColour (trackColour);
    // The track and the value arc meet at the modulated angle. The value arc is stroked second, so
    // its rounded end lies over the track's.
    _strokeArc (g, geometry.valueTrackRadius, modulatedAngle, rotary.endAngleRadians, roundStroke);
    g.setColour (valueColour);
    _strokeArc (g, geometry.valueTrackRadius, rotary.startAngleRadians, modulatedAngle, roundStroke);

    // The tick runs from the face's edge to the outer edge of the track: radius 21 to 28 for the
    // gear layout, 16 to 20.75 for the steel mini. It uses the angle a, not the modulated one.
    g.strokePath (
        QRVRotaryDrawing::makeRayPath (geometry.ringsCentre,
                                       0.5f * geometry.faceDiameter,
                                       geometry.valueTrackRadius + 0.5f * geometry.valueTrackWidth,
                                       a),
        juce::PathStrokeType (geometry.valueTrackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Draws the inner ring for one slot, with p as the knob's own proportion. It leaves the ring out
// if a manager is absent, the parameter is not modulatable or the slot is not connected to it.
void QRVRotaryModulationRings::_paintModulation (juce::Graphics& g, double p, int slot)
{
    auto* services = getProcessorInterface();
    auto* graph = services->getAudioGraphManager();
    auto* modulation = services->getModulationManager();
    auto* theme = services->getThemeManager();
    auto* parameter = ownerKnob->getBoundParameter();

    if (graph == nullptr || modulation == nullptr || theme == nullptr)
        return;

    const auto& definition = parameter->getDefinition();
    const auto node = (juce::uint32) definition.nodeId;
    // A parameter's slots occupy consecutive input channels of its node: an offset of 8 and slot 2
    // give channel 10.
    const auto channel = definition.modulationChannelOffset + slot;

    if (! definition.isModulatable
        || ! graph->isConnected (QRVModulationManager::modulationSourceNode, 0, node, channel))
        return;

    const auto index = ownerKnob->getParameterIndex();
    const auto amount = (double) modulation->getModulationAmount (index, slot);
    const bool bipolar = modulation->isBipolar (index, slot);
    const auto further = (double) modulation->getDepthModulationRange (index, slot);
    // d and k are full widths. A bipolar amount counts for each side, so it is doubled here and
    // halved again at the ends: with p 0.5 and amount 0.2, d is 0.4 and the ring runs from 0.3 to
    // 0.7. Unipolar, d stays 0.2 and the ring runs from 0.5 to 0.7.
    const auto d = bipolar ? 2.0 * amount : amount;
    const auto k = bipolar ? 2.0 * further : further;

    const auto radius = getDepthRingRadius();
    const juce::PathStrokeType stroke (geometry.depthRingWidth,
                                       juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);
    const auto depthFrom = bipolar ? p - d / 2.0 : p;
    const auto depthTo = bipolar ? p + d / 2.0 : p + d;

    // The flag on the slot's input channel decides whether a further range is drawn; without it, k
    // and the markers are not used.
    if (! graph->isInputFlagSet (node, channel))
    {
        // A plain connection: only the depth, in the slot's colour.
        g.setColour (theme->getColoursFor (index, slot).first);
        _strokeArc (g, radius, _angle (depthFrom), _angle (depthTo), stroke);
        return;
    }

    // The pair's first colour is for the depth, the second for the range beyond it. Slots other
    // than the active modulator ask for their colours with the extra argument -1.
    const auto& colours = slot == modulation->getActiveModulator() ? theme->getColoursFor (index, slot)
                                                                   : theme->getColoursFor (index, slot, -1);

    g.setColour (colours.first);
    _strokeArc (g, radius, _angle (depthFrom), _angle (depthTo), stroke);

    // The depth modulator's range continues beyond each end of the depth.
    g.setColour (colours.second);
    // Continuing the example with a further range of 0.1: bipolar k is 0.2, so this arc runs from
    // 0.7 to 0.8 and the one below from 0.3 down to 0.2. Unipolar, only 0.7 to 0.8 is drawn.
    _strokeArc (g, radius, _angle (depthTo), _angle (depthTo + (bipolar ? k / 2.0 : k)), stroke);

    if (bipolar)
        _strokeArc (g, radius, _angle (depthFrom), _angle (depthFrom - k / 2.0), stroke);

    // Short marks at the ends of the depth and of depth plus range.
    g.setColour (markerColour);
    // A mark extends towards higher proportions, at the lower ends too: a mark at 0.3 covers 0.3
    // to 0.31.
    const auto mark = [&] (double at) { _strokeArc (g, radius, _angle (at), _angle (at + markerSpan), stroke); };

    if (bipolar)
    {
        mark (p + d / 2.0);
        mark (p - d / 2.0);
        // The outer ends lie half of the combined width from p: (0.4 + 0.2) / 2 = 0.3, giving 0.8
        // and 0.2.
        mark (p + (d + k) / 2.0);
        mark (p - (d + k) / 2.0);
    }
    else
    {
        // Unipolar depth starts at the knob's own value, so that end gets no mark.
        mark (p + d);
        mark (p + d + k);
    }
}

void QRVRotaryModulationRings::_strokeArc (juce::Graphics& g,
                                           float radius,
                                           float fromAngle,
                                           float toAngle,
                                           const juce::PathStrokeType& stroke)
{
    const auto c = geometry.ringsCentre;
    // The path is a reused member; without clearing, earlier arcs would be stroked again in the
    // current colour and width.
    arc.clear();
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, stroke);
}

float QRVRotaryModulationRings::_angle (double proportion) const
{
    return QRVRotaryDrawing::getAngleForProportion (*ownerKnob, proportion);
}
