/*
 * Draws a value as text that can be dragged like a rotary slider or typed over. An invisible-track
 * slider and a label share the same area and only one is meant to show: a click swaps in the
 * label's editor, and closing the editor brings the slider back. Drags and typed text both end in
 * the slider's value, whose notification reaches sliderValueChanged and from there the bound
 * property or parameter. Changes from the other side set the slider silently. The look-and-feel
 * holds the text converters, colours and font that both drawing and typing use.
 */
#include "gui/controls/QRVValueReadoutSlider.h"

#include "parameters/QRVParameterMapping.h"
#include "gui/controls/QRVAttributedText.h"
#include "gui/controls/QRVLabelText.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

//==================================================================================================
QRVValueReadoutSlider::QRVLookAndFeel::QRVLookAndFeel (QRVValueReadoutSlider& o)
    : font (ThemeFonts::F0.get()),
      textColour (ThemePalette::P38),
      baseTextColour (ThemePalette::P38),
      valueToText ([] (float value, bool) { return juce::String (value); }),
      textToValue ([] (const juce::String& text) { return text.getFloatValue(); }),
      owner (o)
{
}

// Brackets mark a locked value and go round the title if there is one, else round the value. With
// title "A", separator ":" and value "3", a locked readout gives "[A]:3", or "3:[A]" with
// valueFirst; without a title it gives "[3]".
juce::AttributedString QRVValueReadoutSlider::QRVLookAndFeel::makeText (double sliderValue) const
{
    auto valueText = valueToText != nullptr ? valueToText ((float) sliderValue, true) : juce::String();
    auto shownTitle = title;

    if (owner.isValueLocked())
    {
        if (shownTitle.isEmpty())
            valueText = "[" + valueText + "]";
        else
            shownTitle = "[" + shownTitle + "]";
    }

    if (shownTitle.isEmpty())
        return makeAttributedText (valueText, font, textColour);

    // A title in the value's own colour dims with it on hover.
    const auto shownTitleColour = titleColour == baseTextColour ? textColour : titleColour;
    const auto titleText = makeAttributedText (shownTitle, font, shownTitleColour);
    const auto value = makeAttributedText (valueText, font, textColour);

    juce::AttributedString text (valueFirst ? value : titleText);
    // The separator takes the colour of the part before it.
    text.append (separator, font, valueFirst ? textColour : shownTitleColour);
    text.append (valueFirst ? titleText : value);
    return text;
}

// The position and the angles are ignored: the slider is rotary only for its drag behaviour, and
// the text is laid out over its whole area.
void QRVValueReadoutSlider::QRVLookAndFeel::drawRotarySlider (juce::Graphics& g,
                                                              int,
                                                              int,
                                                              int,
                                                              int,
                                                              float,
                                                              float,
                                                              float,
                                                              juce::Slider& drawn)
{
    auto text = makeText (drawn.getValue());
    text.setJustification (justification);
    text.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) drawn.getWidth(), (float) drawn.getHeight()));
}

//==================================================================================================
QRVValueReadoutSlider::QRVValueReadoutSlider (QRVProcessorInterface* processorInterface)
    : QRVComponent (processorInterface),
      QRVParameterControlBase (processorInterface),
      QRVValueTreeControlBase (processorInterface),
      label (std::make_unique<QRVLabel> (processorInterface))
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setLookAndFeel (&lookAndFeel);
    slider.addListener (this);
    // The slider's own double-click reset stays off because mouseDown runs doubleClickAction
    // instead, which also has to close the text field.
    slider.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
    // These settings apply to velocity mode, which holding shift during a drag swaps in.
    slider.setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    addAndMakeVisible (slider);

    label->setJustificationType (juce::Justification::centred);
    label->setFont (ThemeFonts::F0.get());
    label->addListener (this);
    // Added hidden; mouseUp shows it when editing starts.
    addChildComponent (*label);

    // The slider and the label cover the component; their mouse events come here too.
    addMouseListener (this, true);
    setWantsKeyboardFocus (false);
    setParameterLockable (true);
    setPropertyLockable (true);
    setBufferedToImage (true);
}

QRVValueReadoutSlider::~QRVValueReadoutSlider()
{
    removeMouseListener (this);
    slider.removeListener (this);
    // The slider has to let go of the look-and-feel member before that is destroyed.
    slider.setLookAndFeel (nullptr);
    label->removeListener (this);
}

void QRVValueReadoutSlider::setDoubleClickReturnValue (bool enable, double value)
{
    if (! enable)
    {
        doubleClickAction = nullptr;
        return;
    }

    // The action looks up the binding when it runs, not when it is set, so one return value works
    // for a parameter, a property or an unbound slider.
    doubleClickAction = [this, value] {
        if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
        {
            const auto& range = parameter->getActiveMapping().range;
            // Snapped in plain units first, then normalised: in a linear range of 0 to 10 with
            // steps of 1, 3.4 becomes 3 and is sent as 0.3.
            parameter->setValueNotifyingHost ((float) range.convertTo0to1 (range.snapToLegalValue (value)));
            return;
        }

        const auto start = slider.getMinimum();
        const juce::NormalisableRange<double> sliderRange (start,
                                                           juce::jmax (start, slider.getMaximum()),
                                                           slider.getInterval(),
                                                           slider.getSkewFactor());
        const auto snapped = sliderRange.snapToLegalValue (value);

        if (isPropertyBound())
        {
            setPropertyValue (snapped);

            // propertyChanged sets the slider without notification, so the callback is called by
            // hand here.
            if (slider.onValueChange != nullptr)
                slider.onValueChange();
        }
        else
        {
            // With nothing bound the slider itself holds the value, and its listeners hear of the
            // change asynchronously.
            slider.setValue (snapped, juce::sendNotificationAsync);
        }
    };
}

void QRVValueReadoutSlider::setFont (const juce::Font& font)
{
    lookAndFeel.font = font;

    if (label->getFont() != font)
    {
        label->setFont (font);
        label->repaint();
    }

    repaint();
}

bool QRVValueReadoutSlider::isValueLocked() const
{
    // A property binding decides alone; the parameter's lock counts only without one.
    if (isPropertyBound())
        return isPropertyLocked();

    return isBoundToParameter() && isBoundParameterLocked();
}

//==================================================================================================
void QRVValueReadoutSlider::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // Darkened from the base colour, not from the present one, so repeated enters do not add up.
    lookAndFeel.textColour = lookAndFeel.baseTextColour.darker (0.4f);

    if (slider.isEnabled())
        slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    slider.repaint();
}

void QRVValueReadoutSlider::mouseExit (const juce::MouseEvent&)
{
    lookAndFeel.textColour = lookAndFeel.baseTextColour;
    slider.setMouseCursor (juce::MouseCursor::NormalCursor);
    slider.repaint();
}

void QRVValueReadoutSlider::mouseDown (const juce::MouseEvent& e)
{
    // Remembers whether the text field was closed before the first press. If it was, the release
    // of that press opens the field and the second press discards it unread. If the user was
    // already typing, the flag is false and the second press takes the typed text over.
    if (e.getNumberOfClicks() == 1)
        discardOnDoubleClick = slider.isVisible();

    if (e.getNumberOfClicks() == 2)
    {
        slider.setVisible (true);
        label->giveAwayKeyboardFocus();
        label->hideEditor (discardOnDoubleClick);
        label->setVisible (false);

        if (doubleClickAction != nullptr)
            doubleClickAction();
    }

    lookAndFeel.textColour = lookAndFeel.baseTextColour;

    // The menu runs within this press, and a property binding goes before a parameter here too.
    if (e.mods.isRightButtonDown() && ! e.mods.isAltDown() && isEnabled())
    {
        if (isPropertyBound())
        {
            if (isPropertyLockable())
                _showLockMenuForProperty (e);
        }
        else if (isBoundToParameter())
        {
            QRVParameterContextMenu menu (*this);
            menu.show (*this, e);
        }

        // The menu may have changed the lock, and with it the brackets makeText adds.
        repaint();
    }

    slider.repaint();
}

void QRVValueReadoutSlider::mouseUp (const juce::MouseEvent& e)
{
    // Only a plain left click opens the text field: the release of a right-click closes its menu.
    if (e.getNumberOfClicks() != 1 || e.mouseWasDraggedSinceMouseDown() || e.getDistanceFromDragStart() != 0
        || e.mods.isPopupMenu() || ! isEnabled() || ! slider.isVisible())
        return;

    // The event may come from a child, so its position is converted to the slider's coordinates
    // before the test.
    if (! slider.getLocalBounds().contains (e.getEventRelativeTo (&slider).getPosition()))
        return;

    slider.setVisible (false);
    // The label must be visible before it can take the keyboard focus. showEditor then leads to
    // editorShown, which fills in the text.
    label->setVisible (true);
    label->grabKeyboardFocus();
    label->showEditor();
}

void QRVValueReadoutSlider::resized()
{
    slider.setBounds (getLocalBounds());
    label->setBounds (getLocalBounds());
}

//==================================================================================================
void QRVValueReadoutSlider::labelTextChanged (juce::Label*)
{
    // Typed values are held within the slider's range: with 0 to 10, "12" gives 10. Without a
    // converter the value is 0, or the nearest end if the range excludes 0. The jmax keeps the
    // upper limit from falling below the lower one, which jlimit requires.
    const auto start = slider.getMinimum();
    const auto end = juce::jmax (start, slider.getMaximum());
    const auto typed = lookAndFeel.textToValue != nullptr ? (double) lookAndFeel.textToValue (label->getText()) : 0.0;

    // The notification carries the value on to sliderValueChanged, which writes it to the binding.
    slider.setValue (juce::jlimit (start, end, typed), juce::sendNotificationAsync);
}

void QRVValueReadoutSlider::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // The editor starts from the slider's present value, without title or lock brackets, because
    // the label's own text is not kept up to date with it.
    const auto text =
        lookAndFeel.valueToText != nullptr ? lookAndFeel.valueToText ((float) slider.getValue(), true) : juce::String();
    editor.setJustification (juce::Justification::centred);
    editor.setText (normaliseAccidentals (text), false);
    // With everything selected, the first key typed replaces the old value.
    editor.selectAll();
}

// Runs for a confirmed as well as a discarded edit, so the slider comes back in both cases.
void QRVValueReadoutSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    label->giveAwayKeyboardFocus();
    label->setVisible (false);
    slider.setVisible (true);
}

//==================================================================================================
void QRVValueReadoutSlider::sliderValueChanged (juce::Slider*)
{
    if (isPropertyBound())
    {
        setPropertyValue (slider.getValue());
    }
    else if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
    {
        const auto normalised = parameter->getActiveMapping().range.convertTo0to1 (slider.getValue());
        // Clamped because rounding in the conversion could leave the result slightly outside 0 to
        // 1.
        parameter->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, normalised));
    }
}

// Opens the gesture that sliderDragEnded closes, so the host takes the value changes of one drag
// as a single edit. The two calls must stay paired.
void QRVValueReadoutSlider::sliderDragStarted (juce::Slider*)
{
    if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
        parameter->beginChangeGesture();
}

void QRVValueReadoutSlider::sliderDragEnded (juce::Slider*)
{
    if (auto* parameter = isBoundToParameter() ? getBoundParameter() : nullptr)
        parameter->endChangeGesture();
}

//==================================================================================================
void QRVValueReadoutSlider::updateValue (float, float plainValue)
{
    // Silent, since a notification would reach sliderValueChanged and send the parameter's own
    // value back to the host.
    slider.setValue (plainValue, juce::dontSendNotification);
}

void QRVValueReadoutSlider::updateBinding() { updateMapping(); }

void QRVValueReadoutSlider::updateMapping()
{
    auto* parameter = getBoundParameter();

    if (parameter == nullptr)
        return;

    const auto& mapping = parameter->getActiveMapping();
    setName (parameter->getName (1024));
    // The range and both converters are replaced together, so that dragging, drawing and typing
    // all use the units of the active mapping.
    slider.setNormalisableRange (mapping.range);
    lookAndFeel.valueToText = mapping.valueToText;
    lookAndFeel.textToValue = mapping.textToValue;

    // An action that is already set is kept, so a return value chosen beforehand is not replaced
    // by the mapping's default.
    if (doubleClickAction == nullptr)
        setDoubleClickReturnValue (true, mapping.defaultValue);

    // The new converter can change the text even when the value stays the same.
    slider.repaint();
}

void QRVValueReadoutSlider::propertyChanged (const juce::Identifier&)
{
    // Silent, so that showing the property does not write it back through sliderValueChanged.
    slider.setValue ((double) getPropertyValue(), juce::dontSendNotification);
    slider.repaint();
}

void QRVValueReadoutSlider::_showLockMenuForProperty (const juce::MouseEvent& e)
{
    // Read once before the menu opens, so the chosen item does what its text said even if the lock
    // changes meanwhile.
    const bool locked = isPropertyLocked();

    juce::PopupMenu menu;
    menu.addItem (1, locked ? "Unlock" : "Lock");

    // The press may have landed on the slider or the label, so its position is converted to this
    // component's coordinates. A dismissed menu returns 0 and changes nothing.
    if (QRVParameterContextMenu::runAt (menu, *this, e.getEventRelativeTo (this).getPosition()) == 1)
        if (auto* processor = getControlProcessor())
            processor->getSessionInfo()->setNodePropertyLocked (getTreeId(), getPropertyName(), ! locked);
}
