#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drawing/QRVShadowRenderer.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The framework's text label: a juce::Label that paints its text as attributed text (sharp and
    flat signs in the symbol typeface) in a theme colour. It can show a prefix in a second colour,
    hide given substrings, show its text in upper case and darken while the mouse is over it.
    Editing is juce::Label's; the edit field is drawn by the label's own look-and-feel as a
    rounded field with an inner shadow, in white text on the dark theme.

    Threads: message thread only.
*/
class QRVLabel : public juce::Label,
                 public QRVProcessorAccess
{
public:
    /** The look of the label's edit field: a rounded background with an inner shadow, no outline,
        a light caret. Installed on the label for the label's lifetime. */
    class QRVLabelLookAndFeel : public juce::LookAndFeel_V4,
                                public QRVProcessorAccess
    {
    public:
        /** Text and highlighted text in palette P8, a transparent highlight. */
        explicit QRVLabelLookAndFeel (QRVProcessorInterface* processorInterface);

        /** Corner radius of the edit field in pixels; without one the radius is half the height. */
        void setCustomCornerRadius (int radiusInPixels) noexcept
        {
            customCornerRadius = radiusInPixels;
            useCustomCornerRadius = true;
        }

        /** Whether the edit field's background is drawn (true unless set). */
        void setDrawsTextEditorBackground (bool shouldDraw) noexcept { drawsTextEditorBackground = shouldDraw; }
        bool getDrawsTextEditorBackground() const noexcept { return drawsTextEditorBackground; }

        /** The rounded field in P28 with inner shadow preset 16 on the dark theme, P34 with preset 2
            on the light one; nothing while the background is switched off. */
        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

        /** Draws nothing: the field has no outline. */
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

        /** A caret in palette P7. */
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    private:
        QRVShadowRenderer editorShadow;
        int customCornerRadius = 0;
        bool useCustomCornerRadius = false;
        bool drawsTextEditorBackground = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLabelLookAndFeel)
    };

    //==============================================================================================
    /** An empty label in font F0, centred, buffered to an image, in palette P31. */
    explicit QRVLabel (QRVProcessorInterface* processorInterface);

    /** Uninstalls its look-and-feel before anything else goes. */
    ~QRVLabel() override;

    /** The colour of the text (palette P31 unless set). */
    void setTextColour (juce::Colour newColour);
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** A text drawn before the label's text, two spaces apart, in its own colour (none unless
        set; an empty prefix draws nothing and no spaces). */
    void setPrefix (const juce::String& newPrefix, juce::Colour newPrefixColour);

    /** Whether prefix and text are drawn in upper case (off unless set). Once painted in upper
        case, the prefix stays upper case. */
    void setUpperCase (bool shouldBeUpperCase);

    /** Whether the text darkens while the mouse is over the label (off unless set). */
    void setDarkenOnHover (bool shouldDarken);

    /** Substrings removed from the drawn text, each followed by trimming the text (none unless
        set); the label's text itself keeps them. */
    void setHiddenSubstrings (const juce::StringArray& substrings);

    /** The look of the edit field. */
    QRVLabelLookAndFeel& getLabelLookAndFeel() noexcept { return labelLookAndFeel; }

    //==============================================================================================
    /** Draws the text as attributed text; draws nothing while the label is being edited. */
    void paint (juce::Graphics& g) override;

    /** While editing: gives the edit field the label's font and its colours (white text on the
        dark theme, P31 on the light one) and the label's whole area. */
    void resized() override;

protected:
    /** The set-up of labels that take typed values: a single click opens the edit field, losing
        the focus confirms it; centred text; the label itself takes no keyboard focus (the field
        does while open). */
    void makeEditableBySingleClick();

    /** Readies a just opened edit field for typing: its justification and font, and the sharp and
        flat signs of its text replaced by "#" and "b" (without a change notification). */
    static void prepareEditorForTyping (juce::TextEditor& field,
                                        juce::Justification justification,
                                        const juce::Font& fieldFont);

private:
    juce::Colour textColour;
    juce::String prefixText;
    juce::Colour prefixColour;
    QRVLabelLookAndFeel labelLookAndFeel;
    bool upperCase = false;
    bool darkenOnHover = false;
    juce::StringArray hiddenSubstrings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLabel)
};
