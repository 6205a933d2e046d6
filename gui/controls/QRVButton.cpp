/*
 * Keeps a toggle button and a stored value in step in both directions. The toggle state has
 * already flipped when clicked() runs, which writes it to the bound parameter or else to the
 * property. Changes from the other side arrive in updateValue and propertyChanged, which set the
 * state without raising a click, so nothing is written back. Painting and any fixed size are left
 * to the current style object.
 */
#include "gui/controls/QRVButton.h"

#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVScopedOutputSuspension.h"

#include <optional>

QRVButton::QRVButton (QRVProcessorInterface* processorInterface, const QRVButtonStyleFactoryInterface& styleFactory)
    : QRVParameterControlBase (processorInterface), QRVValueTreeControlBase (processorInterface), styles (styleFactory)
{
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    style = styles.createButtonStyle (buttonStyleNumber, *this);
    resized();
    repaint();
    setBufferedToImage (true);
}

QRVButton::~QRVButton() { style.reset(); }

void QRVButton::setButtonStyle (int number)
{
    if (number == buttonStyleNumber)
        return;

    buttonStyleNumber = number;
    // The new style is built while the old one still exists, and the old one is deleted only after
    // the member points to its successor.
    auto previous = std::exchange (style, styles.createButtonStyle (number, *this));
    previous.reset();
    resized();
    repaint();
}

void QRVButton::clicked()
{
    auto* services = getProcessorInterface();
    std::optional<QRVScopedOutputSuspension> suspension;

    if (fadeOnClick && services != nullptr)
        suspension.emplace (*services);

    // With invertValue a button shown as on writes 0, and updateValue shows a stored 0 as on
    // again.
    const bool value = getToggleState() != invertValue;

    if (getBoundParameter() != nullptr && isBoundToParameter())
    {
        setBoundParameterInOneGesture (value ? 1.0f : 0.0f);
    }
    else if (! getPropertyName().isNull())
    {
        setPropertyValue (juce::var (value));
    }

    // Still held: the output comes back once this returns.
    if (suspension.has_value() && onClickWhileSuspended)
        onClickWhileSuspended();
}

void QRVButton::paintButton (juce::Graphics& g, bool highlighted, bool down) { style->paint (g, highlighted, down); }

void QRVButton::buttonStateChanged() { style->icon.rotation = getToggleState() ? iconRotationOn : iconRotationOff; }

void QRVButton::updateValue (float, float plainValue)
{
    setToggleState ((plainValue != 0.0f) != invertValue, juce::dontSendNotification);

    if (onValueUpdated)
        onValueUpdated();
}

void QRVButton::propertyChanged (const juce::Identifier&)
{
    // Only a value that reads as the integer 1 counts as set, so a stored 2 does not, while
    // updateValue accepts anything but 0.
    setToggleState (((int) getPropertyValue() == 1) != invertValue, juce::dontSendNotification);

    if (onValueUpdated)
        onValueUpdated();
}

void QRVButton::updateBinding()
{
    if (auto* parameter = getBoundParameter())
        setButtonText (parameter->getDefinition().name);
}

void QRVButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && onRightClick)
    {
        onRightClick();
        return;
    }

    if (event.mods.isCommandDown() && onCommandClick)
    {
        onCommandClick();
        return;
    }

    juce::TextButton::mouseDown (event);
}

void QRVButton::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (onDoubleClick)
        onDoubleClick (event);
}

void QRVButton::resized()
{
    if (style == nullptr)
        return;

    if (style->hasFixedSize())
    {
        const auto centre = getBounds().getCentre();
        const auto fixed = style->getFixedBounds();
        // A changed size calls resized() again from inside setSize; that inner call finds the size
        // already right, which ends the recursion.
        setSize (fixed.getWidth(), fixed.getHeight());
        setCentrePosition (centre);
    }

    style->buttonResized();
}
