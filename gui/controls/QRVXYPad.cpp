/*
 * Turns mouse input into parameter writes and places a thumb from the parameters' values. The
 * mouse handlers convert pixels to plain values, along two separate axes or through a disc
 * mapping, and the setters snap them before writeIfChanged() sends them. The thumb is not placed
 * from the mouse: updateThumbPosition() recomputes it from the parameters after a bind, a resize,
 * a drag step or a valueChanged() callback. Rectangular drags are measured from the start values
 * that anchorDrag() stores, so mouseDown() has to run before mouseDrag().
 */
#include "gui/controls/QRVXYPad.h"

#include <cmath>

#include "parameters/QRVParameterMapping.h"
#include "gui/controls/QRVLabelText.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::NormalisableRange<double>& rangeOf (const QRVParameter& p) { return p.getActiveMapping().range; }

    float plainValueOf (const QRVParameter& p) { return (float) rangeOf (p).convertFrom0to1 ((double) p.getValue()); }

    // Takes n off each side but stops at zero size: a 22 by 22 thumb inset by 7 leaves 8 by 8, a
    // 10 by 10 one leaves nothing.
    juce::Rectangle<float> inset (juce::Rectangle<float> r, float n)
    {
        return { r.getX() + n,
                 r.getY() + n,
                 juce::jmax (r.getWidth() - 2.0f * n, 0.0f),
                 juce::jmax (r.getHeight() - 2.0f * n, 0.0f) };
    }
}

QRVXYPad::QRVXYPad (QRVProcessorInterface* processorInterface) : QRVComponent (processorInterface)
{
    // A virtual call would not reach a subclass override during construction, and the qualified
    // name makes that plain. While the width is zero, the default thumb gives a disc radius of
    // -11, which positionToValues() guards against.
    QRVXYPad::resized();
}

QRVXYPad::~QRVXYPad()
{
    for (auto* p : { xParameter, yParameter, thirdParameter })
        if (p != nullptr)
            p->removeListener (this);
}

void QRVXYPad::setParameters (QRVParameter* x, QRVParameter* y, QRVParameter* third)
{
    // The old pointers are let go before they are overwritten, or the pad would stay registered
    // with parameters it no longer knows.
    for (auto* p : { xParameter, yParameter, thirdParameter })
        if (p != nullptr)
            p->removeListener (this);

    xParameter = x;
    yParameter = y;
    thirdParameter = third;

    for (auto* p : { xParameter, yParameter, thirdParameter })
        if (p != nullptr)
            p->addListener (this);

    updateThumbPosition();
}

//==================================================================================================
float QRVXYPad::valueToX (float value)
{
    const auto w = (float) getWidth();
    // With the default range -0.05..1.05 and a width of 220, value 0 lands at 0.05 * 220 / 1.1 =
    // 10 and value 1 at 210.
    return (juce::jlimit (xRange.getStart(), xRange.getEnd(), value) - xRange.getStart()) * w / xRange.getLength();
}

float QRVXYPad::valueToY (float value)
{
    const auto h = (float) getHeight();
    // Subtracting from the height turns the axis over: at height 220, value 1 lands at y = 10 and
    // value 0 at y = 210.
    return h - (juce::jlimit (yRange.getStart(), yRange.getEnd(), value) - yRange.getStart()) * h / yRange.getLength();
}

float QRVXYPad::xToValue (float x)
{
    const auto w = (float) getWidth();
    // Clamping to the axis is not enough, as it may reach past the parameter: at width 220, x = 0
    // gives -0.05, which a plain 0..1 range then snaps to 0.
    auto v = juce::jlimit (xRange.getStart(), xRange.getEnd(), xRange.getStart() + xRange.getLength() * x / w);
    return xParameter != nullptr ? (float) rangeOf (*xParameter).snapToLegalValue ((double) v) : v;
}

float QRVXYPad::yToValue (float y)
{
    const auto h = (float) getHeight();
    auto v = juce::jlimit (yRange.getStart(), yRange.getEnd(), yRange.getStart() + (h - y) * yRange.getLength() / h);
    return yParameter != nullptr ? (float) rangeOf (*yParameter).snapToLegalValue ((double) v) : v;
}

juce::Point<float> QRVXYPad::valuesToPosition (float xValue, float yValue)
{
    // Each value becomes -1..1 and is shortened according to the other one. With r = 100 the
    // corner (1, 1) moves 100 * sqrt (0.5) = 70.7 along both axes, a point on the rim. The jmax
    // calls keep the roots real for values far outside 0..1.
    const auto dx = 2.0 * xValue - 1.0, dy = 2.0 * yValue - 1.0;
    const auto r = (double) discRadius;
    return { (float) (centre.x + r * dx * std::sqrt (juce::jmax (0.0, 1.0 - dy * dy / 2.0))),
             (float) (centre.y - r * dy * std::sqrt (juce::jmax (0.0, 1.0 - dx * dx / 2.0))) };
}

juce::Point<float> QRVXYPad::positionToValues (float x, float y)
{
    // A pad narrower than its thumb has a negative radius, which would mirror the point in the
    // divisions below.
    if (getWidth() == 0 || getHeight() == 0 || discRadius < 1.0f)
        return { xParameter != nullptr ? plainValueOf (*xParameter) : 0.0f,
                 yParameter != nullptr ? plainValueOf (*yParameter) : 0.0f };

    auto u = ((double) x - centre.x) / discRadius;
    auto v = ((double) centre.y - y) / discRadius;

    // A point outside is pulled straight towards the centre onto the rim: (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    if (const auto lengthSquared = u * u + v * v; lengthSquared > 1.0)
    {
        const auto length = std::sqrt (lengthSquared);
        u /= length;
        v /= length;
    }

    // The inverse of the square-to-disc mapping above.
    const auto t = u * u - v * v;
    // This is 2 * sqrt (2), rounded. For u = 1, v = 0 the results are a = (2.414 - 0.414) / 2 = 1
    // and b = 0, so the values are (1, 0.5). On the rim a term under a root can reach zero, and
    // rounding could push it below, hence the jmax calls.
    constexpr double k = 2.828427;
    const auto a =
        (std::sqrt (juce::jmax (0.0, 2.0 + t + k * u)) - std::sqrt (juce::jmax (0.0, 2.0 + t - k * u))) / 2.0;
    const auto b =
        (std::sqrt (juce::jmax (0.0, 2.0 - t + k * v)) - std::sqrt (juce::jmax (0.0, 2.0 - t - k * v))) / 2.0;
    return { (float) ((juce::jlimit (-1.0, 1.0, a) + 1.0) / 2.0), (float) ((juce::jlimit (-1.0, 1.0, b) + 1.0) / 2.0) };
}

//==================================================================================================
void QRVXYPad::updateThumbPosition()
{
    // Joint mode needs both parameters to place the thumb; in rectangular mode a missing one
    // centres its own axis only.
    juce::Point<float> p;

    if (jointMode)
        p = (xParameter != nullptr && yParameter != nullptr)
                ? valuesToPosition (plainValueOf (*xParameter), plainValueOf (*yParameter))
                : centre;
    else
        p = { xParameter != nullptr ? valueToX (plainValueOf (*xParameter)) : (float) getWidth() / 2.0f,
              yParameter != nullptr ? valueToY (plainValueOf (*yParameter)) : (float) getHeight() / 2.0f };

    thumbBounds.setPosition (p.x - thumbBounds.getWidth() / 2.0f, p.y - thumbBounds.getHeight() / 2.0f);
    repaint();
}

bool QRVXYPad::isOnThumb (juce::Point<float> position) const
{
    // One pixel of margin makes a 22-pixel thumb 24 pixels wide to the mouse. The right and bottom
    // edges do not count.
    const auto area = thumbBounds.expanded (1.0f);
    return area.getX() <= position.x && position.x < area.getRight() && area.getY() <= position.y
           && position.y < area.getBottom();
}

// The parameter must not be null; the mouse handlers check this before they call a setter.
void QRVXYPad::writeIfChanged (QRVParameter* parameter, float normalisedValue)
{
    if (juce::approximatelyEqual (normalisedValue, parameter->getValue()))
        return;

    // Each write is a gesture of its own, so a host records exactly the steps that changed.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

void QRVXYPad::setParameterFromValue (QRVParameter* parameter, float plainValue)
{
    const auto& range = rangeOf (*parameter);
    // Snapping is done on the plain value, where the steps are defined: on a linear 0..10 range
    // with step 1, 3.4 becomes 3 and is written as 0.3.
    writeIfChanged (parameter, (float) range.convertTo0to1 (range.snapToLegalValue ((double) plainValue)));
}

void QRVXYPad::setParameterFromNormalised (QRVParameter* parameter, float normalisedValue)
{
    const auto& range = rangeOf (*parameter);
    // The wheel can ask for values beyond 0..1, so the input is clamped before it is converted.
    // The detour through the plain value applies the parameter's steps.
    const auto plain =
        range.snapToLegalValue (range.convertFrom0to1 ((double) juce::jlimit (0.0f, 1.0f, normalisedValue)));
    writeIfChanged (parameter, (float) range.convertTo0to1 (plain));
}

//==================================================================================================
void QRVXYPad::anchorDrag (const juce::MouseEvent& e)
{
    dragging = true;
    modifierDrag = e.mods.isCommandDown();
    pressPosition = e.position;

    // X is anchored whatever the modifier, because the horizontal part of a rectangular drag moves
    // X in both cases.
    if (xParameter != nullptr)
        startX = xParameter->getValue();

    if (modifierDrag && thirdParameter != nullptr)
        startThird = thirdParameter->getValue();
    else if (yParameter != nullptr)
        startY = yParameter->getValue();
}

void QRVXYPad::mouseDown (const juce::MouseEvent& e)
{
    // Ends the wheel run, during which hitTest() accepts the whole pad.
    wheelGesture = false;

    // A press on the thumb skips the jump, so grabbing it off centre does not change the values by
    // itself.
    if (! isOnThumb (e.position))
    {
        if (! jumpToClick)
        {
            // With both flags cleared, mouseDrag() ignores the rest of this press.
            dragging = false;
            modifierDrag = false;
            return;
        }

        if (jointMode && xParameter != nullptr && yParameter != nullptr)
        {
            const auto values = positionToValues (e.position.x, e.position.y);
            setParameterFromValue (xParameter, values.x);
            setParameterFromValue (yParameter, values.y);
        }
        else if (! jointMode)
        {
            const auto down = e.getMouseDownPosition().toFloat();

            if (xParameter != nullptr)
                setParameterFromValue (xParameter, xToValue (down.x));
            if (yParameter != nullptr)
                setParameterFromValue (yParameter, yToValue (down.y));
        }
    }

    // Anchoring follows the jump so that the start values are the ones just written; otherwise the
    // first rectangular drag step would start from the old place.
    anchorDrag (e);
}

void QRVXYPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging && ! modifierDrag)
        return;

    // Pressing or releasing the modifier mid-drag switches between Y and the third parameter. A
    // new anchor keeps the distance already dragged from being applied to the other one.
    if (e.mods.isCommandDown() != modifierDrag && thirdParameter != nullptr)
        anchorDrag (e);

    if (jointMode)
    {
        // Joint drags are absolute: the point under the mouse gives the values, and the stored
        // start values play no part.
        if (xParameter != nullptr && yParameter != nullptr)
        {
            const auto values = positionToValues (e.position.x, e.position.y);
            setParameterFromValue (xParameter, values.x);
            setParameterFromValue (yParameter, values.y);
        }
    }
    else
    {
        // Press minus present position: dy is positive when dragging up, dx when dragging left.
        const auto dx = pressPosition.x - e.position.x;
        const auto dy = pressPosition.y - e.position.y;

        if (modifierDrag && thirdParameter != nullptr)
        {
            // The full height covers the whole normalised range: from 0.3, dragging up 50 pixels
            // on a 200-pixel pad gives 0.55.
            const auto n = juce::jlimit (0.0f, 1.0f, startThird + dy / (float) getHeight());
            setParameterFromValue (thirdParameter, (float) rangeOf (*thirdParameter).convertFrom0to1 ((double) n));
        }
        else if (yParameter != nullptr)
        {
            const auto startPlain = (float) rangeOf (*yParameter).convertFrom0to1 ((double) startY);
            // Each step is measured from the start value, not from the last step, so small moves
            // on a stepped parameter add up instead of being snapped away. At height 220 with the
            // default range, 0.5 sits at y = 110; 20 pixels up is y = 90, which is 0.6.
            setParameterFromValue (yParameter, yToValue (valueToY (startPlain) - dy));
        }

        if (xParameter != nullptr)
        {
            const auto startPlain = (float) rangeOf (*xParameter).convertFrom0to1 ((double) startX);
            setParameterFromValue (xParameter, xToValue (valueToX (startPlain) - dx));
        }
    }

    // Placed from the parameters at once, so the drag does not depend on when valueChanged()
    // arrives.
    updateThumbPosition();
}

void QRVXYPad::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    modifierDrag = false;
    repaint();
}

void QRVXYPad::mouseEnter (const juce::MouseEvent&) { repaint(); }
void QRVXYPad::mouseExit (const juce::MouseEvent&) { repaint(); }

void QRVXYPad::mouseMove (const juce::MouseEvent& e)
{
    if (thumbCursor != juce::MouseCursor::NormalCursor)
        setMouseCursor (isOnThumb (e.position) || isDragging() ? thumbCursor : juce::MouseCursor::NormalCursor);

    // Any move can take the pointer on or off the thumb, which changes how paint() draws it.
    repaint();
}

void QRVXYPad::mouseDoubleClick (const juce::MouseEvent&)
{
    // Defaults are normalised values, hence this setter. The third parameter keeps its value.
    if (xParameter != nullptr)
        setParameterFromNormalised (xParameter, xParameter->getDefaultValue());
    if (yParameter != nullptr)
        setParameterFromNormalised (yParameter, yParameter->getDefaultValue());
}

void QRVXYPad::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel step during a drag would be overwritten by the next drag step, which works from the
    // anchored start values.
    if (! wheelEnabled || isDragging() || jointMode)
        return;

    // Undoes the system's inverted scrolling, so the same wheel movement changes the value the
    // same way on every setup.
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    QRVParameter* target = nullptr;

    if (thirdParameter != nullptr)
    {
        if (! isOnThumb (e.position))
            return;
        target = thirdParameter;
    }
    else
    {
        target = yParameter != nullptr ? yParameter : xParameter;
    }

    if (target == nullptr)
        return;

    // The write may move the thumb from under the pointer. The flag lets hitTest() keep accepting
    // the whole pad, so that further wheel steps still arrive.
    wheelGesture = true;
    setParameterFromNormalised (target, target->getValue() + 0.5f * delta);
}

bool QRVXYPad::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();

    // The circle has half the longer side as its radius, so a corner of the thumb that sticks out
    // of it takes no presses.
    if (jointMode)
        return isOnThumb (point)
               && point.getDistanceFrom (centre) <= (float) juce::jmax (getWidth(), getHeight()) / 2.0f;

    // A jump needs presses away from the thumb, and showing the thumb on hover needs the pointer
    // noticed anywhere on the pad.
    if (jumpToClick || wheelGesture || thumbOnlyOnHover)
        return juce::Component::hitTest (x, y);

    // Only the thumb takes presses, so that clicks elsewhere reach what lies behind the pad.
    return isOnThumb (point);
}

//==================================================================================================
void QRVXYPad::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    // Clipping to an empty path would hide everything, so an empty one is taken as no clip.
    if (! backgroundPath.isEmpty())
        g.reduceClipRegion (backgroundPath);

    // Asking for the pointer's position is a round trip to the window system (isMouseOver asks
    // too), made on every frame the pad is painted in: only worth it while the pointer is over
    // the pad at all, which isMouseOverOrDragging tells without asking.
    const auto overThumb = isMouseOverOrDragging() && isOnThumb (getMouseXYRelative().toFloat()) && isMouseOver (false);

    if (! thumbOnlyOnHover || isMouseOverOrDragging())
        paintThumb (g, overThumb, isDragging());

    if ((overThumb || isDragging()) && readoutWidth > 0.0f)
        paintValueReadout (g);
}

void QRVXYPad::paintThumb (juce::Graphics& g, bool over, bool isDraggingThumb)
{
    const auto t = thumbBounds;
    const auto active = over || isDraggingThumb;

    switch (thumbStyle)
    {
        case ThumbStyle::dot:
            if (active)
            {
                g.setColour (ThemePalette::P19.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (t);
            }
            // The two insets leave a rim 2 pixels wide around the centre dot, which vanishes on a
            // thumb of 14 pixels or less.
            g.setColour (ThemePalette::P4);
            g.fillEllipse (inset (t, 5.0f));
            g.setColour (active ? ThemePalette::P11 : ThemePalette::P3);
            g.fillEllipse (inset (t, 7.0f));
            break;

        case ThumbStyle::ring:
            if (active)
            {
                g.setColour (ThemePalette::P3.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (t);
                g.setColour (isDraggingThumb ? ThemePalette::P3 : ThemePalette::P4);
                // Half a pixel inwards keeps the 1-pixel outline inside the thumb's bounds.
                g.drawEllipse ({ t.getX() + 0.5f,
                                 t.getY() + 0.5f,
                                 juce::jmax (t.getWidth() - 1.0f, 0.0f),
                                 juce::jmax (t.getHeight() - 1.0f, 0.0f) },
                               1.0f);
            }
            g.setColour (ThemePalette::P11);
            g.fillEllipse (inset (t, 5.0f));
            g.setColour (isDraggingThumb ? ThemePalette::P3.darker (0.125f) : ThemePalette::P3);
            g.fillEllipse (inset (t, 7.0f));
            break;

        // The line looks the same whether hovered, dragged or idle.
        case ThumbStyle::line:
            g.setColour (ThemePalette::P11);
            g.drawLine (t.getCentreX(), t.getY(), t.getCentreX(), t.getBottom(), 2.0f);
            break;
    }
}

void QRVXYPad::paintValueReadout (juce::Graphics& g)
{
    if (xParameter == nullptr)
        return;

    const auto w = (float) getWidth();
    juce::Path badge;
    // Only the left corners are rounded; the right side lies flush with the pad's edge. A 58-pixel
    // badge on a 200-pixel pad starts at x = 142.
    badge.addRoundedRectangle (w - readoutWidth, 12.0f, readoutWidth, 18.0f, 8.0f, 8.0f, true, false, true, false);
    g.setColour (ThemePalette::P34);
    g.fillPath (badge);

    const auto& mapping = xParameter->getActiveMapping();
    const auto text =
        mapping.valueToText != nullptr ? mapping.valueToText (plainValueOf (*xParameter), true) : juce::String();
    // The margin never exceeds the badge, so the text width below cannot become negative.
    const auto m = juce::jmin (readoutWidth, 8.0f);
    g.setColour (ThemePalette::P28);
    g.setFont (ThemeFonts::F2);
    g.drawText (normaliseAccidentals (text),
                juce::Rectangle<float> (w - readoutWidth + m, 12.0f, readoutWidth - m, 18.0f),
                juce::Justification::centredLeft,
                true);
}

void QRVXYPad::resized()
{
    centre = { (float) getWidth() / 2.0f, (float) getHeight() / 2.0f };
    // Half the thumb is left free so that it stays inside at the rim: width 222 with a 22-pixel
    // thumb gives 111 - 11 = 100. Centre and radius must be set before the thumb is placed, since
    // the disc mapping reads both.
    discRadius = (float) getWidth() / 2.0f - thumbBounds.getWidth() / 2.0f;
    updateThumbPosition();
}

// The id is not needed, as the position is recomputed from both axes whichever parameter changed.
void QRVXYPad::valueChanged (const juce::String&) { updateThumbPosition(); }
