#pragma once

#include "gui/controls/QRVLabel.h"
#include "gui/controls/QRVParameterControlBase.h"

/**
    A label that shows one host parameter (its name, its value text or a randomisation amount) and
    turns typed text into a new value of it, told to the host as one gesture. A locked parameter's
    name and value text are shown in square brackets. While the text is edited, sharp and flat
    signs become "#" and "b" so that they can be typed.

    Threads: message thread only.
*/
class QRVParameterLabel : public QRVLabel,
                          public QRVParameterControlBase
{
public:
    /** What the label shows. */
    enum class DisplayMode
    {
        name = 0,        ///< the name override, or the parameter's name, in upper case
        value = 1,       ///< the value text
        randomAmount = 2 ///< the randomisation source's value as a percentage, "25% RANDOM"
    };

    /** An unbound label showing names, edited by a single click. */
    explicit QRVParameterLabel (QRVProcessorInterface* processorInterface);

    /** Shows what the mode asks for; the value text uses the modulated value when asked to.
        Without a randomisation source the random-amount mode keeps the present text. */
    void setDisplayMode (DisplayMode mode, bool useModulatedValue);
    DisplayMode getDisplayMode() const noexcept { return displayMode; }

    /** A name shown instead of the parameter's (none unless set). */
    void setNameOverride (const juce::String& newName) { nameOverride = newName; }

    /** The control whose parameter holds the randomisation amount (not owned; none unless set). */
    void setRandomSource (QRVParameterControlBase* source) noexcept { randomSource = source; }

    //==============================================================================================
    /** With the editor open (a typed text confirmed): sets the parameter to the text's value as one
        host gesture and shows the value while the mouse is over the label, else the name. */
    void textWasChanged() override;

    /** Centres the edit field, gives it the label's font and normalises its accidentals. */
    void editorShown (juce::TextEditor* editor) override;

protected:
    /** Confirms the typed text (Return, and the loss of focus through juce::Label). */
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    void updateValue (float normalisedValue, float plainValue) override;
    void updateMapping() override;
    void updateLockState() override;

private:
    void _refreshText() { setDisplayMode (displayMode, false); }

    QRVParameterControlBase* randomSource = nullptr;
    DisplayMode displayMode = DisplayMode::name;
    juce::String nameOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVParameterLabel)
};
