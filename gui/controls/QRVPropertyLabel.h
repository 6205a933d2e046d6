#pragma once

#include "gui/controls/QRVLabel.h"
#include "gui/controls/QRVLabelText.h"
#include "gui/controls/QRVValueTreeControlBase.h"

/**
    A label that shows one property of a tree (session info, global settings or a processing
    node's state; see QRVValueTreeControlBase) in a chosen letter case and writes typed text back
    to it as a string, in the same case. While the text is edited, sharp and flat signs become "#"
    and "b" so that they can be typed.

    Threads: message thread only (tree changes made elsewhere arrive there).
*/
class QRVPropertyLabel : public QRVLabel,
                         public QRVValueTreeControlBase
{
public:
    /** An unbound label, edited by a single click, showing text unchanged. */
    explicit QRVPropertyLabel (QRVProcessorInterface* processorInterface);

    /** The letter case of shown and typed text; applies from the next change. */
    void setTextCase (QRVTextCase newCase) noexcept { textCase = newCase; }

    //==============================================================================================
    /** With the editor open (a typed text confirmed): shows the typed text in the label's case and
        writes it to the property. */
    void textWasChanged() override;

    /** Gives the edit field the label's justification, font F0 and normalised accidentals. */
    void editorShown (juce::TextEditor* editor) override;

protected:
    /** Confirms the typed text (Return, and the loss of focus through juce::Label). */
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    /** Shows the property's value, as text in the label's case. */
    void propertyChanged (const juce::Identifier& property) override;

private:
    QRVTextCase textCase = QRVTextCase::unchanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPropertyLabel)
};
