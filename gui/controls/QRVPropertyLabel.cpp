/*
 * The displayed and the typed text both pass through applyTextCase, so the property receives
 * exactly the string the label shows.
 */
#include "gui/controls/QRVPropertyLabel.h"

#include "theme/ThemeFonts.h"

QRVPropertyLabel::QRVPropertyLabel (QRVProcessorInterface* processorInterface)
    : QRVLabel (processorInterface), QRVValueTreeControlBase (processorInterface)
{
    makeEditableBySingleClick();
}

void QRVPropertyLabel::propertyChanged (const juce::Identifier&)
{
    setText (applyTextCase (getPropertyValue().toString(), textCase), juce::dontSendNotification);
}

void QRVPropertyLabel::textWasChanged()
{
    auto* typedInto = getCurrentTextEditor();

    // setText closes the editor and then calls textWasChanged again; this return ends that nested
    // call and keeps text set by propertyChanged from being written back.
    if (typedInto == nullptr)
        return;

    setText (applyTextCase (typedInto->getText(), textCase), juce::dontSendNotification);
    setPropertyValue (getText());
}

void QRVPropertyLabel::editorShown (juce::TextEditor* shownEditor)
{
    prepareEditorForTyping (*shownEditor, getJustificationType(), ThemeFonts::F0);
    juce::Label::editorShown (shownEditor);
}

void QRVPropertyLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textWasChanged();
    hideEditor (true);
}
