#include "gui/controls/QRVParameterLabel.h"

#include <cmath>

#include "gui/controls/QRVLabelText.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

QRVParameterLabel::QRVParameterLabel (QRVProcessorInterface* processorInterface)
    : QRVLabel (processorInterface), QRVParameterControlBase (processorInterface)
{
    makeEditableBySingleClick();
}

void QRVParameterLabel::setDisplayMode (DisplayMode mode, bool useModulatedValue)
{
    displayMode = mode;
    auto* bound = getBoundParameter();
    juce::String text;

    if (mode == DisplayMode::randomAmount)
    {
        if (randomSource == nullptr || randomSource->getBoundParameter() == nullptr)
            return;

        const auto percent = juce::roundToIntAccurate (randomSource->getBoundParameter()->getValue() * 100.0);
        setText (juce::String (percent) + "% RANDOM", juce::dontSendNotification);
        return;
    }

    if (mode == DisplayMode::value && bound != nullptr)
    {
        const auto value = useModulatedValue
                               ? getControlProcessor()->getParameterManager()->getModulatedValue (getParameterIndex())
                               : bound->getValue();
        text = bound->getText (value, 1);
    }
    else
    {
        const auto name = (nameOverride.isNotEmpty() || bound == nullptr) ? nameOverride : bound->getDefinition().name;
        text = name.toUpperCase();
    }

    if (isBoundParameterLocked())
        text = "[" + text + "]";

    setText (text, juce::dontSendNotification);
}

void QRVParameterLabel::textWasChanged()
{
    auto* typedInto = getCurrentTextEditor();

    if (typedInto == nullptr)
        return;

    // Read before the value changes: the parameter's notification rebuilds the text, which closes
    // the edit field under the pointer. The open field covers the label, so the pointer over it
    // counts as over the label.
    const auto hovered = isMouseOver (true);

    if (auto* bound = getBoundParameter())
    {
        // The parameter answers unusable text with its present value; a value that is still not
        // a finite number never reaches it.
        const auto value = bound->getValueForText (typedInto->getText());

        if (std::isfinite (value))
            setBoundParameterInOneGesture (juce::jlimit (0.0f, 1.0f, value));
    }

    setDisplayMode (hovered ? DisplayMode::value : DisplayMode::name, false);
}

void QRVParameterLabel::editorShown (juce::TextEditor* shownEditor)
{
    prepareEditorForTyping (*shownEditor, juce::Justification::centred, getFont());
    juce::Label::editorShown (shownEditor);
}

void QRVParameterLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textWasChanged();

    // textWasChanged closes the editor through setText; should the text have stayed the same,
    // it is closed here without taking the typed text over.
    hideEditor (true);
}

void QRVParameterLabel::updateValue (float, float) { _refreshText(); }
void QRVParameterLabel::updateMapping() { _refreshText(); }
void QRVParameterLabel::updateLockState() { _refreshText(); }
