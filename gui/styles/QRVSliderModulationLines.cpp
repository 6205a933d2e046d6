/*
 * Draws a slider's value bar and, over it, the modulation that one connected slot applies to the
 * bound parameter. paint runs the sequence: it stores the value position, draws the value bar,
 * asks findConnection for the slot shown by the knob's owner, and then takes one of two routes, a
 * plain depth bar or a depth range with the bar on top. Both routes get their geometry from barAt,
 * which turns proportions of the track into pixel rectangles. The drawing helpers rely on the
 * checks paint and findConnection have already made and do not repeat them for null pointers.
 */
#include "gui/styles/QRVSliderModulationLines.h"

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "gui/controls/QRVModulationSlotDisplay.h"
#include "gui/controls/QRVParameterKnob.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "theme/ThemePalette.h"

namespace
{
    /** The end marks of a modulation range. */
    const juce::Colour endMarkColour (0x801e1e1e);

    juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerSize)
    {
        juce::Path path;
        path.addRoundedRectangle (r, cornerSize);
        return path;
    }

    // Graphics takes clip rectangles only in whole pixels; a path keeps the fractional edges of
    // the area.
    juce::Path rectangle (juce::Rectangle<float> r)
    {
        juce::Path path;
        path.addRectangle (r);
        return path;
    }

    // Each mark opens its own sub-path, so stroking the collected path draws no line from one mark
    // to the next.
    void addMark (juce::Path& marks, float x1, float y1, float x2, float y2)
    {
        marks.startNewSubPath (x1, y1);
        marks.lineTo (x2, y2);
    }
}

QRVSliderModulationLines::QRVSliderModulationLines (QRVProcessorInterface* processorInterface, QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, false)
{
}

//==================================================================================================
void QRVSliderModulationLines::paint (juce::Graphics& g)
{
    // Has to come before any modulation drawing: the const helpers read this member as the point
    // where bars start.
    valueProportion = getValueProportion();

    // findConnection and the drawing below dereference the knob and its parameter unchecked, so
    // this test must stay ahead of them.
    if (ownerKnob == nullptr || ! ownerKnob->isBoundToParameter() || ownerKnob->getBoundParameter() == nullptr)
        return;

    drawValueBar (g, ownerKnob->getBoundParameter()->getValue());

    Connection connection;

    if (! findConnection (connection))
        return;

    // Not checked for null, because findConnection returns true only when the interface, theme
    // manager and modulation manager all exist.
    auto* theme = getProcessorInterface()->getThemeManager();
    juce::Path outline;

    // With a fixed depth there is a single bar, and the same outline path that clipped its fill is
    // stroked afterwards.
    if (! connection.depthModulated)
    {
        drawModulationBar (g,
                           connection,
                           theme->getColoursFor (connection.parameterIndex, connection.slot).first,
                           outline);
        strokeTrackOutline (g, outline);
        return;
    }

    auto* modulation = getProcessorInterface()->getModulationManager();
    const auto& colours = connection.slot == modulation->getActiveModulator()
                              ? theme->getColoursFor (connection.parameterIndex, connection.slot)
                              : theme->getColoursFor (connection.parameterIndex, connection.slot, -1);

    // The range is painted first so that the modulation bar lies over it. Its marks come back as a
    // path because they are stroked only after the bar, and the clip there needs the outline that
    // drawModulationBar fills in.
    const auto endMarks = drawModulationRange (g, connection, colours.second);
    drawModulationBar (g, connection, colours.first, outline);

    {
        // Clip reductions intersect, so both limits apply together. The scope ends before
        // strokeTrackOutline, which then starts from the earlier clip.
        juce::Graphics::ScopedSaveState state (g);
        clipToModulationArea (g);
        g.reduceClipRegion (outline);
        g.setColour (endMarkColour);
        g.strokePath (endMarks, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    strokeTrackOutline (g, outline);
}

//==================================================================================================
bool QRVSliderModulationLines::findConnection (Connection& connection) const
{
    // Only a knob container shows a modulator connection; it says which slot.
    const auto* source = dynamic_cast<const QRVModulationSlotDisplay*> (ownerKnob->getOwner());
    auto* services = getProcessorInterface();

    // The cast gives null for a knob without an owner as well as for an owner of another type, so
    // both end here.
    if (source == nullptr || services == nullptr)
        return false;

    auto* graph = services->getAudioGraphManager();

    if (graph == nullptr || services->getThemeManager() == nullptr || services->getModulationManager() == nullptr)
        return false;

    const auto& definition = ownerKnob->getBoundParameter()->getDefinition();
    const auto slot = source->getShownModulationSlot();

    // A negative slot means there is none to show; it must not reach the channel sum below.
    if (slot < 0 || ! definition.isModulatable)
        return false;

    const auto node = (juce::uint32) definition.nodeId;
    // Each slot has its own input channel on the node: with an offset of 4, slot 2 looks at
    // channel 6.
    const auto channel = definition.modulationChannelOffset + slot;

    if (! graph->isConnected (QRVModulationManager::modulationSourceNode, 0, node, channel))
        return false;

    // Filled in only after every check has passed, so a false return leaves the caller's
    // connection untouched.
    connection.parameterIndex = ownerKnob->getParameterIndex();
    connection.slot = slot;
    // Chooses the route in paint: a set flag leads to the range, a clear one to the fixed-depth
    // bar.
    connection.depthModulated = graph->isInputFlagSet (node, channel);
    return true;
}

//==================================================================================================
juce::Rectangle<float> QRVSliderModulationLines::barAt (float proportion, float signedLength, bool centred) const
{
    // The rectangle needs a length that is not negative; the sign is used only to pick the side of
    // the value position.
    const auto length = std::abs (signedLength);

    if (settings.vertical)
    {
        // Proportion 0 is the bottom edge. For an area at y 2 with height 152, 0.5 gives y 78; a
        // length of 38 then covers 40 to 78, -38 covers 78 to 116, and a centred 76 covers 40 to
        // 116.
        auto y = area.getY() + area.getHeight() - area.getHeight() * proportion;

        if (centred)
            y -= length * 0.5f;
        else if (signedLength >= 0.0f)
            y -= length;

        // Vertical bars lie 2 pixels to the right of the area, whatever centredLines says.
        return { area.getRight() + 2.0f, y, settings.lineThickness, length };
    }

    const auto y = settings.centredLines ? area.getY() + area.getHeight() * 0.5f - settings.lineThickness * 0.5f
                                         : area.getY() - settings.lineThickness - 2.0f;
    // On a track 100 wide starting at x 0, proportion 0.5 and length 25 cover 50 to 75, while -25
    // covers 25 to 50.
    auto x = proportion * area.getWidth() + area.getX();

    if (centred)
        x -= length * 0.5f;
    else if (signedLength < 0.0f)
        x -= length;

    return { x, y, length, settings.lineThickness };
}

void QRVSliderModulationLines::clipToModulationArea (juce::Graphics& g) const
{
    // Without clipToStrip the limit is the track itself, which cuts away entirely any bar that
    // barAt places 2 pixels outside it. Such bars need the strip, which reaches beyond the area
    // across the slider's direction.
    if (! settings.clipToStrip)
        g.reduceClipRegion (roundedRectangle (area, settings.cornerSize));
    else if (settings.vertical)
        g.reduceClipRegion (rectangle ({ area.getX(), 0.0f, (float) getWidth(), area.getHeight() }));
    else
        g.reduceClipRegion (rectangle ({ area.getX(), 0.0f, area.getWidth(), (float) getHeight() }));
}

void QRVSliderModulationLines::drawValueBar (juce::Graphics& g, float v) const
{
    // The vertical bar hangs from its moving top edge: for an area at y 2 with height 152, a value
    // of 0.25 gives y 116 and height 38, ending at the area's bottom, 154.
    const auto bar = settings.vertical
                         ? juce::Rectangle<float> (area.getX(),
                                                   area.getBottom() - v * area.getHeight(),
                                                   area.getWidth(),
                                                   v * area.getHeight())
                         : juce::Rectangle<float> (area.getX(), area.getY(), v * area.getWidth(), area.getHeight());

    juce::Graphics::ScopedSaveState state (g);
    // The clip is half a pixel larger than the area on each side, so the bar's edge is not
    // trimmed. It also rounds a square-cornered bar where it meets the ends of the track. jmax
    // keeps the size from going negative for a degenerate area.
    g.reduceClipRegion (roundedRectangle ({ area.getX() - 0.5f,
                                            area.getY() - 0.5f,
                                            juce::jmax (0.0f, area.getWidth() + 1.0f),
                                            juce::jmax (0.0f, area.getHeight() + 1.0f) },
                                          settings.cornerSize));
    g.setColour (isDarkMode() ? settings.darkColour : settings.lightColour);

    if (settings.roundedValueBar)
        g.fillRoundedRectangle (bar, settings.cornerSize);
    else
        g.fillRect (bar);
}

void QRVSliderModulationLines::drawModulationBar (juce::Graphics& g,
                                                  const Connection& c,
                                                  juce::Colour colour,
                                                  juce::Path& outline) const
{
    auto* modulation = getProcessorInterface()->getModulationManager();
    // A bipolar bar is centred on the value, so its length is doubled to reach the full amount on
    // both sides: 0.25 on a 100 pixel track gives 50 pixels, 25 each way. A unipolar bar runs 25
    // pixels to one side.
    const auto bipolar = modulation->isBipolar (c.parameterIndex, c.slot);
    auto depth = 0.0f;

    // A bypassed or depth-modulated connection shows no fixed depth.
    if (! modulation->isModulated (c.parameterIndex, c.slot) && ! c.depthModulated)
        depth = modulation->getModulationAmount (c.parameterIndex, c.slot) * (bipolar ? 2.0f : 1.0f);

    const auto trackLength = settings.vertical ? area.getHeight() : area.getWidth();
    // When depth stays 0 the bar has no length, yet it still marks the value position for the
    // outline.
    const auto bar = barAt (valueProportion, depth * trackLength, bipolar);

    juce::Graphics::ScopedSaveState state (g);
    clipToModulationArea (g);

    // Hands the shape back to paint, which uses it after this call. A path that already has
    // content is kept and serves as the clip.
    if (outline.isEmpty())
        outline = roundedRectangle (bar, settings.lineCornerSize);

    // The fill is a plain rectangle; this clip is what gives it rounded corners.
    g.reduceClipRegion (outline);
    g.setColour (colour);
    g.fillRect (bar);
}

juce::Path QRVSliderModulationLines::drawModulationRange (juce::Graphics& g,
                                                          const Connection& c,
                                                          juce::Colour colour) const
{
    auto* modulation = getProcessorInterface()->getModulationManager();
    const auto amount = modulation->getModulationAmount (c.parameterIndex, c.slot);
    const auto depth = modulation->getDepthModulationRange (c.parameterIndex, c.slot);
    const auto bipolar = modulation->isBipolar (c.parameterIndex, c.slot);
    const auto trackLength = settings.vertical ? area.getHeight() : area.getWidth();

    // The range starts where the fixed amount ends and extends by the depth. With value 0.5,
    // amount 0.2 and depth 0.1 on a 100 pixel track it covers 70 to 80.
    juce::Array<juce::Rectangle<float>> ranges { barAt (valueProportion + amount, depth * trackLength, false) };

    // Mirrors the range about the value by negating both amount and depth: the same numbers give
    // 20 to 30, and the union of the two spans 20 to 80.
    if (bipolar)
        ranges.add (barAt (valueProportion - amount, -depth * trackLength, false));

    // Bipolar: both ranges; otherwise from the value position to the far end of the range.
    auto span = bipolar ? ranges[0].getUnion (ranges[1]) : ranges[0];

    if (! bipolar)
    {
        // A bar of no length serves only as the position of the value. Taking the minimum and
        // maximum works for either sign: an amount of 0.2 with depth 0.1 spans 50 to 80, and -0.2
        // with the same depth spans 30 to 50.
        const auto value = barAt (valueProportion, 0.0f, false);

        if (settings.vertical)
            span = span.withTop (juce::jmin (span.getY(), value.getY()))
                       .withBottom (juce::jmax (span.getBottom(), value.getY()));
        else
            span = span.withLeft (juce::jmin (span.getX(), value.getX()))
                       .withRight (juce::jmax (span.getRight(), value.getX()));
    }

    juce::Path endMarks;

    // The marks come from the separate ranges, not from the joined span, so they give the limits
    // of the depth sweep and not the value position.
    for (const auto& r : ranges)
    {
        if (settings.vertical)
        {
            addMark (endMarks, r.getX(), r.getY(), r.getRight(), r.getY());
            addMark (endMarks, r.getX(), r.getBottom(), r.getRight(), r.getBottom());
        }
        else
        {
            addMark (endMarks, r.getX(), r.getY(), r.getX(), r.getBottom());
            addMark (endMarks, r.getRight(), r.getY(), r.getRight(), r.getBottom());
        }
    }

    juce::Graphics::ScopedSaveState state (g);
    clipToModulationArea (g);
    g.setColour (colour);
    g.fillRoundedRectangle (span, settings.lineCornerSize);
    return endMarks;
}

void QRVSliderModulationLines::strokeTrackOutline (juce::Graphics& g, const juce::Path& outline) const
{
    // The path received is the modulation bar's shape from drawModulationBar, not the track's. The
    // track only limits the stroke, so a strip layout, whose bars may lie outside the track, gets
    // none.
    if (settings.clipToStrip)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (roundedRectangle (area, settings.cornerSize));
    g.setColour (ThemePalette::P28);
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved));
}
