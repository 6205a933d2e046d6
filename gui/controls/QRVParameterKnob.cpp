/*
 * Keeps a juce::Slider and a host parameter in step and draws the result through an exchangeable
 * group of layers. The slider works in the units of the parameter's active mapping, so user
 * changes are normalised on the way to the host, and parameter changes arrive as plain values
 * without a notification back. The drag callbacks wrap user changes in a host gesture and hold off
 * incoming values until it ends. The layer group determines the slider style and the knob's size.
 */
#include "gui/controls/QRVParameterKnob.h"

#include "parameters/QRVParameterMapping.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "parameters/QRVParameter.h"

// The knob listens to itself, so its own slider callbacks carry user changes to the parameter. The
// rotary sweep from 1.2 pi to 2.8 pi spans 288 degrees, with its middle, 2 pi, at twelve o'clock.
QRVParameterKnob::QRVParameterKnob (QRVProcessorInterface* processorInterface,
                                    juce::Component* ownerContainer,
                                    const QRVKnobStyleFactoryInterface* styleFactory)
    : QRVParameterControlBase (processorInterface), owner (ownerContainer), styles (styleFactory)
{
    juce::ignoreUnused (randomisationControl);
    addListener (this);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // The sweep every knob face and modulation ring of the framework is drawn for.
    setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    // A drag of 185 pixels covers the full range.
    setMouseDragSensitivity (185);
    // Dragging is absolute by default; holding Shift swaps to velocity mode for that time.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    // Matters for layer groups with a linear style: a click does not make the value jump to the
    // mouse.
    setSliderSnapsToMousePosition (false);
}

QRVParameterKnob::~QRVParameterKnob()
{
    // The layers were created with a reference to this knob, so they are destroyed while it is
    // still complete.
    removeListener (this);
    layerGroup.reset();
}

bool QRVParameterKnob::setKnobStyle (int styleNumber)
{
    if (const auto style = knobStyleFromNumber (styleNumber))
        return setKnobStyle (*style);

    QRVLogStream::write (getControlProcessor(),
                         QRVLogLevel::warn,
                         "KNOB STYLE " + juce::String (styleNumber) + " DOES NOT EXIST; THE KNOB KEEPS ITS LOOK");
    return false;
}

bool QRVParameterKnob::setKnobStyle (QRVKnobStyle style)
{
    // A knob without a factory takes the same path as a style the factory cannot build: a warning,
    // false, and the present look stays.
    auto group = styles != nullptr ? styles->createLayerGroup (style, *this) : nullptr;

    if (group == nullptr)
    {
        QRVLogStream::write (getControlProcessor(),
                             QRVLogLevel::warn,
                             "KNOB STYLE " + juce::String ((int) style)
                                 + " HAS NO LOOK IN THIS BUILD; THE KNOB KEEPS ITS LOOK");
        return false;
    }

    setLayerGroup (std::move (group));
    return true;
}

void QRVParameterKnob::setLayerGroup (std::unique_ptr<QRVKnobLayerGroupBase> group)
{
    // The old group leaves the component tree before the assignment below deletes it.
    if (layerGroup != nullptr)
        removeChildComponent (layerGroup.get());

    layerGroup = std::move (group);

    // A null group removes the look but leaves the slider style and size as they were.
    if (layerGroup == nullptr)
        return;

    addAndMakeVisible (*layerGroup);
    layerGroup->toFront (false);

    // juce::Slider only refreshes its look when the style really changes, so a switch between two
    // horizontal looks keeps the drag and the look-and-feel as they are.
    setSliderStyle (layerGroup->getSliderStyle());
    _fitToLayerGroup();
}

// Only stores the setting. The range picks it up at the next updateMapping(), so call this before
// binding, or it waits for a mapping change.
void QRVParameterKnob::setIntervalOverride (bool shouldOverride, float interval)
{
    hasIntervalOverride = shouldOverride;
    intervalOverride = interval;
}

//==================================================================================================
void QRVParameterKnob::updateValue (float, float plainValue)
{
    // The user's drag wins over automation; the knob settles when the drag ends.
    if (isBeingDragged())
        return;

    // A notification here would run sliderValueChanged() and send the parameter's own value back
    // to the host.
    setValue (plainValue, juce::dontSendNotification);
    repaintLayers();
}

void QRVParameterKnob::updateBinding() { updateMapping(); }

void QRVParameterKnob::updateMapping()
{
    auto* parameter = getBoundParameter();

    if (parameter == nullptr)
        return;

    setName (parameter->getName (1024));
    // A copy, so overriding the interval changes the knob's steps and not the parameter's mapping.
    auto range = parameter->getActiveMapping().range;

    if (hasIntervalOverride)
        range.interval = (double) intervalOverride;

    setNormalisableRange (range);
}

void QRVParameterKnob::updateModulation() { repaintLayers(); }

//==================================================================================================
void QRVParameterKnob::sliderValueChanged (juce::Slider*)
{
    if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
    {
        // Converts from plain units: in a linear range of 0 to 200, a slider value of 50 becomes
        // 0.25. The limit below keeps a conversion that strays past either end within 0..1.
        const auto normalised = (float) parameter->getActiveMapping().range.convertTo0to1 (getValue());
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    }

    repaintLayers();
}

void QRVParameterKnob::sliderDragStarted (juce::Slider*)
{
    // Raised before the gesture begins, so a value arriving in response is already held off.
    dragInProgress = true;

    if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
        parameter->beginChangeGesture();
}

void QRVParameterKnob::sliderDragEnded (juce::Slider*)
{
    dragInProgress = false;

    if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
    {
        parameter->endChangeGesture();
        // updateValue() dropped whatever arrived during the drag, so the knob now takes the
        // parameter's present value, again without notifying.
        setValue (parameter->getActiveMapping().range.convertFrom0to1 (parameter->getValue()),
                  juce::dontSendNotification);
        repaintLayers();
    }
}

// Fitting calls setSize(), which can lead back here; the second pass finds the size unchanged and
// the recursion stops. A size given from outside thus yields to the layer group's.
void QRVParameterKnob::resized() { _fitToLayerGroup(); }

void QRVParameterKnob::enablementChanged() { setAlpha (isEnabled() ? 1.0f : 0.75f); }

//==================================================================================================
bool QRVParameterKnob::isBeingDragged() const
{
    if (dragInProgress)
        return true;

    // Also counts a mouse button held over the knob when no drag start has been reported.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && source.isDragging())
            return true;

    return false;
}

void QRVParameterKnob::_fitToLayerGroup()
{
    if (layerGroup == nullptr)
        return;

    // Only the width and height are used; the knob's position stays with its owner.
    const auto knobBounds = layerGroup->getKnobBounds();
    setSize (knobBounds.getWidth(), knobBounds.getHeight());
    layerGroup->setBounds (getLocalBounds());
}

void QRVParameterKnob::repaintLayers()
{
    if (layerGroup != nullptr)
        layerGroup->repaintLayers();
}
