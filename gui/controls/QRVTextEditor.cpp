/*
 * Editing is switched on and off by mouseDown, which hears the field through a listener on this
 * component and its children, and clicks elsewhere through a desktop listener registered when
 * editing starts. The keyboard and focus callbacks all end in _stopTakingFocus.
 */
#include "gui/controls/QRVTextEditor.h"

#include "gui/drawing/QRVComponentShadow.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    constexpr float fieldCornerRadius = 16.0f;
}

QRVTextEditor::QRVTextEditor (QRVProcessorInterface* processorInterface) : QRVComponent (processorInterface)
{
    getShadow()->setDrawsShadow (true);
    setBufferedToImage (true);

    editor.setColour (juce::TextEditor::textColourId, ThemePalette::P8);
    editor.setJustification (juce::Justification::centred);
    editor.setFont (ThemeFonts::F9);
    editor.setWantsKeyboardFocus (false);
    editor.addListener (this);

    addAndMakeVisible (editor);
    addMouseListener (this, true);
}

QRVTextEditor::~QRVTextEditor()
{
    editor.removeListener (this);
    // Needed when the component is destroyed during editing, since the desktop would otherwise
    // keep a dangling pointer; without a registration it does nothing.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void QRVTextEditor::resized()
{
    editor.setBounds (0, 0, getWidth(), getHeight());

    juce::Path outline;
    outline.addRoundedRectangle (0.0f,
                                 0.0f,
                                 (float) getWidth(),
                                 (float) getHeight(),
                                 fieldCornerRadius,
                                 fieldCornerRadius,
                                 true,
                                 true,
                                 true,
                                 true);
    getShadow()->setCustomOutline (outline);
}

void QRVTextEditor::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == &editor)
    {
        // A further click into the field registers again without effect, as a listener list holds
        // each listener once.
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        // Must come before the grab: a component that does not want the keyboard focus is not
        // given it.
        editor.setWantsKeyboardFocus (true);
        editor.grabKeyboardFocus();
        return;
    }

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    editor.setWantsKeyboardFocus (false);
    editor.giveAwayKeyboardFocus();
}

void QRVTextEditor::_stopTakingFocus()
{
    editor.setWantsKeyboardFocus (false);

    // A focus loss is reported when the focus has already gone, so the check leaves whichever
    // component holds it now alone.
    if (juce::Component::getCurrentlyFocusedComponent() == &editor)
        editor.giveAwayKeyboardFocus();
}

void QRVTextEditor::textEditorReturnKeyPressed (juce::TextEditor&) { _stopTakingFocus(); }
void QRVTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&) { _stopTakingFocus(); }
void QRVTextEditor::textEditorFocusLost (juce::TextEditor&) { _stopTakingFocus(); }
