/*
 * Paints a label's text itself, with an optional prefix, hidden substrings, upper case and a
 * darker hover colour, and styles the text editor that opens over it. The setters store their
 * value and repaint; paint() then works out the drawn text from the label's text, which it leaves
 * unchanged. The nested look-and-feel draws the editor's background and caret, while resized()
 * gives the open editor its theme colours, font and bounds.
 */
#include "gui/controls/QRVLabel.h"

#include "gui/controls/QRVAttributedText.h"
#include "gui/controls/QRVLabelText.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "gui/drawing/QRVThemeMode.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    constexpr int darkEditorShadowStyle = 16;
    constexpr int lightEditorShadowStyle = 2;
}

//==================================================================================================
QRVLabel::QRVLabelLookAndFeel::QRVLabelLookAndFeel (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    // Defaults only: resized() sets the same colours on the editor itself, and those take
    // precedence.
    setColour (juce::TextEditor::textColourId, ThemePalette::P8);
    setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightedTextColourId, ThemePalette::P8);
}

void QRVLabel::QRVLabelLookAndFeel::fillTextEditorBackground (juce::Graphics& g,
                                                              int width,
                                                              int height,
                                                              juce::TextEditor&)
{
    if (! drawsTextEditorBackground)
        return;

    // Read at each paint, so a theme change shows the next time the field is drawn.
    const auto dark = isDarkTheme (processor);
    editorShadow.setStyle (dark ? darkEditorShadowStyle : lightEditorShadowStyle);

    // Half the height gives fully round ends: a field 24 high gets a radius of 12.
    const auto radius = useCustomCornerRadius ? (float) customCornerRadius : (float) height * 0.5f;

    juce::Path field;
    field.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, radius, radius, true, true, true, true);

    g.setColour (dark ? ThemePalette::P28 : ThemePalette::P34);
    g.fillPath (field);
    // Must stay the last use of the path, which is moved from here.
    editorShadow.render (g, { 0, 0, width, height }, std::move (field));
}

void QRVLabel::QRVLabelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* QRVLabel::QRVLabelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The calling text editor takes ownership of the returned caret.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, ThemePalette::P7);
    return caret;
}

//==================================================================================================
QRVLabel::QRVLabel (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      textColour (ThemePalette::P31),
      prefixColour (juce::Colours::transparentBlack),
      labelLookAndFeel (processorInterface)
{
    setBufferedToImage (true);
    setFont (ThemeFonts::F0);
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&labelLookAndFeel);
}

// The look-and-feel is a member and dies before the juce::Label base, so it must be detached
// first.
QRVLabel::~QRVLabel() { setLookAndFeel (nullptr); }

void QRVLabel::setTextColour (juce::Colour newColour)
{
    textColour = newColour;
    repaint();
}

void QRVLabel::setPrefix (const juce::String& newPrefix, juce::Colour newPrefixColour)
{
    prefixText = newPrefix;
    prefixColour = newPrefixColour;
    repaint();
}

void QRVLabel::setUpperCase (bool shouldBeUpperCase)
{
    upperCase = shouldBeUpperCase;
    repaint();
}

void QRVLabel::setDarkenOnHover (bool shouldDarken)
{
    darkenOnHover = shouldDarken;

    // Entering and leaving must repaint for the darker colour to come and go.
    setRepaintsOnMouseActivity (shouldDarken);
    repaint();
}

void QRVLabel::setHiddenSubstrings (const juce::StringArray& substrings)
{
    hiddenSubstrings = substrings;
    repaint();
}

void QRVLabel::paint (juce::Graphics& g)
{
    auto text = getText();

    // Matching is case-sensitive and runs before upper-casing, so substrings must be given in the
    // text's own case. Hiding "dB" in "Gain dB" leaves "Gain ", trimmed to "Gain".
    for (const auto& hidden : hiddenSubstrings)
        text = text.replace (hidden, {}).trim();

    auto colour = textColour;

    if (darkenOnHover && isMouseOver (false))
        colour = textColour.darker (0.4f);

    if (upperCase)
    {
        prefixText = prefixText.toUpperCase();
        text = text.toUpperCase();
    }

    // The open editor shows the text, so drawing here too would double it.
    if (isBeingEdited())
        return;

    const auto labelFont = getFont();
    juce::AttributedString attributed;

    // Only text with a prefix may wrap at words; without one it stays on a single line.
    if (prefixText.isNotEmpty())
    {
        attributed = makeAttributedText (prefixText, labelFont, prefixColour);
        attributed.append ("  ", labelFont, colour);
        attributed.append (makeAttributedText (text, labelFont, colour));
        attributed.setWordWrap (juce::AttributedString::byWord);
    }
    else
    {
        attributed = makeAttributedText (text, labelFont, colour);
        attributed.setWordWrap (juce::AttributedString::none);
    }

    attributed.setJustification (getJustificationType());
    attributed.draw (g, getLocalBounds().toFloat());
}

void QRVLabel::resized()
{
    // juce::Label also calls resized() on opening its editor, so each new editor is styled here
    // before use; with none open there is nothing to do.
    auto* field = getCurrentTextEditor();

    if (field == nullptr)
        return;

    const auto editorTextColour = isDarkTheme (processor) ? ThemePalette::P11 : ThemePalette::P31;
    field->setColour (juce::TextEditor::textColourId, editorTextColour);
    field->setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    field->setColour (juce::TextEditor::highlightedTextColourId, editorTextColour);
    field->applyFontToAllText (getFont());
    field->setBounds (0, 0, getWidth(), getHeight());
}

void QRVLabel::makeEditableBySingleClick()
{
    // A single click edits, and losing focus keeps the typed text. setEditable() also turns
    // keyboard focus on, so the call turning it off must follow.
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setWantsKeyboardFocus (false);
    setBufferedToImage (true);
}

void QRVLabel::prepareEditorForTyping (juce::TextEditor& field,
                                       juce::Justification justification,
                                       const juce::Font& fieldFont)
{
    field.setJustification (justification);
    field.applyFontToAllText (fieldFont);
    // Replaces the text without notifying listeners; the font set just before also applies to the
    // new text.
    field.setText (normaliseAccidentals (field.getText()), false);
}
