#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVComponent.h"

/**
    The framework's text field: a juce::TextEditor filling the component, centred text in font F9
    and palette P8, under a rounded drop shadow.

    The field takes the keyboard focus only while the user works in it: a click into it makes it
    focusable and focused and starts watching clicks anywhere on the desktop; a click elsewhere,
    Return, Escape or the loss of focus make it unfocusable again and give the focus away. The
    owner reaches the text through `editor`.

    Threads: message thread only.
*/
class QRVTextEditor : public QRVComponent,
                      public juce::TextEditor::Listener
{
public:
    /** An empty, unfocusable field with its shadow switched on. */
    explicit QRVTextEditor (QRVProcessorInterface* processorInterface);

    /** Stops watching the field and the desktop. */
    ~QRVTextEditor() override;

    /** The field itself, a visible child filling the component. */
    juce::TextEditor editor;

    //==============================================================================================
    /** Gives the field the whole area and the shadow a matching rounded outline (radius 16). */
    void resized() override;

    /** A click into the field starts editing; a click anywhere else while editing ends it. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Each ends editing. */
    void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& textEditor) override;
    void textEditorFocusLost (juce::TextEditor& textEditor) override;

private:
    void _stopTakingFocus();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTextEditor)
};
