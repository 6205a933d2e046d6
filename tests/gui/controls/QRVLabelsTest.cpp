/*
 * Drives the label classes and the text editor field on a real desktop window and checks their
 * text, pixels, focus and effect on parameters and properties. The fixture owns a processor and a
 * window; each test that needs input puts its controls on the window and sends mouse events
 * through the window's peer or keys straight to the open editor. Changes posted as messages arrive
 * only when the message loop is pumped, so the helpers pump before results are read. Drawing is
 * judged from snapshots, either by the set of opaque colours or by the box around the ink.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>
#include <set>

#include "constants/ProductParameterIds.h"
#include "constants/SymbolGlyphs.h"
#include "gui/controls/QRVLabel.h"
#include "gui/controls/QRVParameterLabel.h"
#include "gui/controls/QRVPropertyLabel.h"
#include "gui/controls/QRVTextEditor.h"
#include "gui/drawing/QRVComponentShadow.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/HostRecorder.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    using ProductParameterIndices::depthIndex;
    using ProductParameterIndices::mixIndex;
    constexpr int labelledNodeId = 3;

    /** The colours of the fully covered pixels of a picture (glyph cores, filled areas). */
    std::set<juce::uint32> opaqueColours (const juce::Image& image)
    {
        // Antialiased glyph edges are partly transparent and drop out here, so text in one colour
        // gives a set of exactly one entry. The text has to be large enough for its stems to cover
        // whole pixels, hence the font heights of 30 and 40 in the tests.
        std::set<juce::uint32> colours;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = data.getPixelColour (x, y); c.getAlpha() == 255)
                    colours.insert (c.getARGB());

        return colours;
    }

    /** The smallest rectangle holding every pixel that is not fully transparent. */
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        // Stays empty for a picture without ink. The first pixel found replaces it and later ones
        // widen it: pixels at (3, 4) and (7, 9) give x 3, y 4, width 5, height 6.
        juce::Rectangle<int> bounds;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (data.getPixelColour (x, y).getAlpha() != 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }

    // Draws at scale 1, so a position in the picture is the same position in the component. The
    // conversion to ARGB gives every picture an alpha channel, which both pixel helpers above
    // depend on. The component needs a size but no window.
    juce::Image snapshot (juce::Component& c, const juce::String& name)
    {
        auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
        GuiSnapshots::write (image, name);
        return image;
    }

    /** A window on the desktop, driven with synthetic mouse events through its peer. */
    class LabelsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            window.setBounds (100, 100, 300, 200);
            QuietXErrors::install();
            window.addToDesktop (0);
            window.setVisible (true);
            // The mouse helpers send their events through the peer, so without one no test here
            // can go on.
            ASSERT_NE (window.getPeer(), nullptr);
        }

        void TearDown() override
        {
            window.removeAllChildren();
            window.removeFromDesktop();
            // Handles what is still queued while the processor exists; the fixture's members are
            // destroyed only after this function.
            TestEnvironment::pumpMessagesFor (10);
        }

        // The index has to belong to an existing parameter, because the pointer is dereferenced
        // without a check.
        QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

        /** Moves the pointer there (JUCE reads the live pointer for hovering) and tells the window. */
        void mouseTo (juce::Point<int> inWindow, juce::ModifierKeys mods = {})
        {
            GuiMouse::sendTo (window, inWindow.toFloat(), mods);
        }

        // Moves there without a button first, so that the control is hovered before the press,
        // then presses and releases. The pointer stays at that place afterwards, which later hover
        // checks make use of.
        void clickAt (juce::Point<int> inWindow)
        {
            mouseTo (inWindow);
            mouseTo (inWindow, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
            mouseTo (inWindow);
            TestEnvironment::pumpMessagesFor (20);
        }

        /** Types the text into an open label editor and confirms it with Return. */
        void typeAndReturn (juce::Label& label, const juce::String& text)
        {
            auto* editor = label.getCurrentTextEditor();
            // A failed assertion in a helper leaves only the helper; the calling test carries on
            // with its next line.
            ASSERT_NE (editor, nullptr);
            editor->setText (text, true);
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            // Returns as soon as editing has ended, or after the time limit if it has not. The
            // outcome is not reported, so a test that depends on it has to ask isBeingEdited
            // itself.
            TestEnvironment::pumpMessagesUntil ([&] { return ! label.isBeingEdited(); }, 500);
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        juce::Component window;
    };
}

//==================================================================================================
TEST_F (LabelsTest, ALabelDrawsItsTextInItsColourAndDarkensOnlyWhileHovered)
{
    QRVLabel label (processor.get());
    label.setFont (juce::Font (ThemeFonts::F0).withHeight (40.0f));
    label.setText ("HH", juce::dontSendNotification);
    label.setBounds (10, 10, 200, 60);
    window.addAndMakeVisible (label);

    EXPECT_EQ (opaqueColours (snapshot (label, "label-plain")), std::set<juce::uint32> { ThemePalette::P31.getARGB() });

    label.setDarkenOnHover (true);
    // This is the centre of the label, which spans x 10 to 210 and y 10 to 70. The point used
    // further down, (250, 150), lies outside it and has to bring the plain colour back.
    mouseTo ({ 110, 40 });
    ASSERT_TRUE (label.isMouseOver());
    EXPECT_EQ (opaqueColours (snapshot (label, "label-hovered")), std::set<juce::uint32> { 0xff4d5564u });

    mouseTo ({ 250, 150 });
    EXPECT_EQ (opaqueColours (snapshot (label, "label-left")), std::set<juce::uint32> { ThemePalette::P31.getARGB() });
}

TEST_F (LabelsTest, HiddenSubstringsGoWithTheirSpacesAndAPrefixIsDrawnInItsOwnColour)
{
    auto makeLabel = [&] (const juce::String& text) {
        auto label = std::make_unique<QRVLabel> (processor.get());
        label->setFont (juce::Font (ThemeFonts::F0).withHeight (30.0f));
        label->setText (text, juce::dontSendNotification);
        label->setSize (240, 50);
        return label;
    };

    // The bare "50" is the measure for the labels that follow. Equal ink boxes mean the same
    // extent at the same position, so "50 dB" with "dB" hidden has to be laid out as if only "50"
    // had been set.
    auto reference = makeLabel ("50");
    auto hidden = makeLabel ("50 dB");
    hidden->setHiddenSubstrings ({ "dB" });
    auto notThere = makeLabel ("50");
    notThere->setHiddenSubstrings ({ "Hz" });

    const auto referenceInk = inkBounds (snapshot (*reference, "label-reference"));
    EXPECT_EQ (inkBounds (snapshot (*hidden, "label-hidden-substring")), referenceInk);
    EXPECT_EQ (inkBounds (snapshot (*notThere, "label-hidden-absent")), referenceInk);

    auto emptyPrefix = makeLabel ("50");
    emptyPrefix->setPrefix ({}, juce::Colours::red);
    EXPECT_EQ (inkBounds (snapshot (*emptyPrefix, "label-empty-prefix")), referenceInk);

    // Prefix and text use the same letters, so only the colours tell them apart. The set must hold
    // both colours and no third one.
    auto prefixed = makeLabel ("HH");
    prefixed->setPrefix ("HH", juce::Colour (0xffff0000));
    const auto colours = opaqueColours (snapshot (*prefixed, "label-prefix"));
    EXPECT_EQ (colours, (std::set<juce::uint32> { 0xffff0000u, ThemePalette::P31.getARGB() }));
}

TEST_F (LabelsTest, TheEditFieldIsARoundedFieldOfTheThemeWithWhiteTextOnDark)
{
    struct Case
    {
        const char* name;
        int themeMode;
        bool background;
        // Expected pixel in the middle of the field; 0 stands for fully transparent, as nothing is
        // drawn behind the text in that row.
        juce::uint32 centre;
        juce::uint32 text;
    };
    const Case cases[] {
        { "dark", 1, true, ThemePalette::P28.getARGB(), ThemePalette::P11.getARGB() },
        { "light", 0, true, ThemePalette::P34.getARGB(), ThemePalette::P31.getARGB() },
        { "no-background", 1, false, 0, ThemePalette::P11.getARGB() },
    };

    for (const auto& c : cases)
    {
        // Set before the label is built, so the label starts out in the theme under test.
        processor->getThemeManager()->setThemeMode (c.themeMode);

        QRVLabel label (processor.get());
        label.getLabelLookAndFeel().setDrawsTextEditorBackground (c.background);
        label.setText ("HH", juce::dontSendNotification);
        label.setBounds (10, 10, 160, 30);
        window.addAndMakeVisible (label);

        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), c.text) << c.name;
        EXPECT_EQ (editor->getBounds(), label.getLocalBounds()) << c.name;

        // Emptied so that the pixel read at (80, 16), near the middle of the 160 x 30 label, shows
        // the field's fill and not a part of a letter.
        editor->setText ({}, false);
        const auto image = snapshot (label, juce::String ("label-editing-") + c.name);
        // The picture's pixel is premultiplied, while the expected one is put together from the
        // plain channels. Both forms agree for alpha 255 and for 0, so a row's centre colour has
        // to be fully opaque or fully transparent.
        EXPECT_EQ (GuiSnapshots::premultipliedAt (image, 80, 16).getNativeARGB(),
                   juce::PixelARGB (c.centre >> 24, (c.centre >> 16) & 0xff, (c.centre >> 8) & 0xff, c.centre & 0xff)
                       .getNativeARGB())
            << c.name;

        // The corners lie outside the rounded field.
        EXPECT_EQ (GuiSnapshots::premultipliedAt (image, 0, 0).getAlpha(), 0) << c.name;

        // True discards the edit. The label lives for one pass of the loop, so it is closed and
        // taken off the window before the next one is added.
        label.hideEditor (true);
        window.removeChildComponent (&label);
    }
}

//==================================================================================================
TEST_F (LabelsTest, AParameterLabelShowsNameValueOrRandomAmountWithLockBrackets)
{
    QRVParameterLabel label (processor.get());
    label.bindToParameter (mixIndex);
    parameter (mixIndex).setValue (0.5f);
    TestEnvironment::pumpMessagesFor (20);

    // A second label, bound to Depth at 0.25, supplies the random amount. Mix itself stands at
    // 0.5, so "25% RANDOM" can only come from this source.
    QRVParameterLabel randomSource (processor.get());
    randomSource.bindToParameter (depthIndex);
    parameter (depthIndex).setValue (0.25f);

    const auto valueText = parameter (mixIndex).getText (0.5f, 1);
    auto& session = *processor->getSessionInfo();

    // The rows run in order on one label. The last one has no source and expects the text that the
    // row before it left behind, so these two must stay together. The random amount gets no
    // brackets even when the parameter is locked.
    struct Case
    {
        const char* what;
        bool locked;
        QRVParameterLabel::DisplayMode mode;
        const char* nameOverride;
        bool random;
        juce::String expected;
    };
    // clang-format off
    const Case cases[] {
        { "name", false, QRVParameterLabel::DisplayMode::name, "", false, "MIX" },
        { "override", false, QRVParameterLabel::DisplayMode::name, "WET", false, "WET" },
        { "value", false, QRVParameterLabel::DisplayMode::value, "", false, valueText },
        { "locked name", true, QRVParameterLabel::DisplayMode::name, "", false, "[MIX]" },
        { "locked value", true, QRVParameterLabel::DisplayMode::value, "", false, "[" + valueText + "]" },
        { "locked random", true, QRVParameterLabel::DisplayMode::randomAmount, "", true, "25% RANDOM" },
        { "random, no source", false, QRVParameterLabel::DisplayMode::randomAmount, "", false, "25% RANDOM" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        session.setParameterLocked (ProductParameterIds[mixIndex], c.locked);
        label.setNameOverride (c.nameOverride);
        label.setRandomSource (c.random ? &randomSource : nullptr);
        label.setDisplayMode (c.mode, false);
        EXPECT_EQ (label.getText(), c.expected) << c.what;
    }

    // The lock notification rebuilds the text at once.
    label.setDisplayMode (QRVParameterLabel::DisplayMode::name, false);
    // The last row left Mix unlocked and without an override, so the brackets expected below come
    // from this lock alone. No messages are pumped before the text is read.
    session.setParameterLocked (ProductParameterIds[mixIndex], true);
    parameter (mixIndex).sendLockStateChangedMessage();
    EXPECT_EQ (label.getText(), "[MIX]");
}

// Typed text becomes one host gesture; text that is no usable value leaves the parameter as it
// is, out-of-range values are limited, and no NaN ever reaches the parameter.
TEST_F (LabelsTest, TypedTextSetsTheParameterAsOneGestureAndNeverNaN)
{
    QRVParameterLabel label (processor.get());
    label.bindToParameter (mixIndex);
    label.setBounds (20, 20, 120, 30);
    window.addAndMakeVisible (label);

    HostRecorder host;
    static_cast<juce::AudioProcessorParameter&> (parameter (mixIndex)).addListener (&host);

    // Each row starts with the parameter at 0.8, so an expected 0.8 means that the text was
    // ignored. Numbers are read as percent: "25 %" gives 0.25, "250" is limited to 1.0 and "-20"
    // to 0.0.
    struct Case
    {
        const char* typed;
        float expected;
    };
    // clang-format off
    const Case cases[] {
        { "50", 0.5f },
        { "25 %", 0.25f },
        { "", 0.8f },
        { "nan", 0.8f },
        { "inf", 0.8f },
        { "-inf", 0.8f },
        { "abc", 0.8f },
        { "250", 1.0f },
        { "-20", 0.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        parameter (mixIndex).setValue (0.8f);
        // Clears the counts after the start value is set, so only what the typing causes is
        // counted. The recorder stays registered, since its address does not change.
        host = {};

        label.showEditor();
        typeAndReturn (label, c.typed);

        const auto value = parameter (mixIndex).getValue();
        EXPECT_FALSE (std::isnan (value)) << c.typed;
        EXPECT_NEAR (value, c.expected, 1.0e-4f) << "typed \"" << c.typed << "\"";
        // Holds for ignored text as well: the gesture is opened and closed exactly once even if
        // the value stays as it was.
        EXPECT_EQ (host.begins, 1) << c.typed;
        EXPECT_EQ (host.ends, 1) << c.typed;
        EXPECT_FALSE (label.isBeingEdited()) << c.typed;
    }

    // The parameter outlives the recorder, which is local to this test, so the recorder has to be
    // unregistered before it goes out of scope.
    static_cast<juce::AudioProcessorParameter&> (parameter (mixIndex)).removeListener (&host);
}

TEST_F (LabelsTest, AfterTypingTheLabelShowsTheValueWhileHoveredAndTheNameOtherwise)
{
    QRVParameterLabel label (processor.get());
    label.bindToParameter (mixIndex);
    label.setBounds (20, 20, 120, 30);
    window.addAndMakeVisible (label);

    // Leaves the pointer on the label at (80, 35), so after Return the label is still hovered and
    // shows the value text for 0.4.
    clickAt (label.getBounds().getCentre());
    ASSERT_TRUE (label.isBeingEdited()) << "a single click opens the editor";
    typeAndReturn (label, "40");
    EXPECT_EQ (label.getText(), parameter (mixIndex).getText (0.4f, 1));

    // Away from the label, which ends at x 140 and y 50. The editor is therefore opened by a call
    // and not by a click, which would bring the pointer back.
    mouseTo ({ 250, 150 });
    label.showEditor();
    typeAndReturn (label, "60");
    EXPECT_EQ (label.getText(), "MIX");
}

TEST_F (LabelsTest, OpeningTheEditorNormalisesAccidentalsAndTheTypedTextReachesTheParameterAsWritten)
{
    QRVPropertyLabel label (processor.get());
    // No case change, so any difference between the stored text and the editor's text comes from
    // the accidentals.
    label.setTextCase (QRVTextCase::unchanged);
    label.bindToProperty (QRVPropertyLabel::sessionInfoTreeId, "TEST_NOTE");
    label.setPropertyValue ("F" + SymbolGlyphs::sharp + " B" + SymbolGlyphs::doubleFlat);
    label.setBounds (20, 20, 120, 30);
    window.addAndMakeVisible (label);

    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    // The sharp sign turns into "#" and the double flat into "bb", so the second word is a capital
    // B followed by two small ones.
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "F# Bbb");

    typeAndReturn (label, "G#");
    // The typed "#" is stored as it is and not turned back into the sign.
    EXPECT_EQ (processor->getSessionInfo()->tree.getProperty ("TEST_NOTE"), juce::var ("G#"));

    QRVParameterLabel parameterLabel (processor.get());
    parameterLabel.bindToParameter (mixIndex);
    // Puts the sign into the label's text only. A value text would not contain one, and the
    // parameter is not touched.
    parameterLabel.setText ("C" + SymbolGlyphs::sharp, juce::dontSendNotification);
    parameterLabel.setBounds (20, 60, 120, 30);
    window.addAndMakeVisible (parameterLabel);
    parameterLabel.showEditor();
    ASSERT_NE (parameterLabel.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (parameterLabel.getCurrentTextEditor()->getText(), "C#");
    // Discards the edit, so "C#" is not taken as input for Mix.
    parameterLabel.hideEditor (true);
}

TEST_F (LabelsTest, APropertyLabelShowsAnyTypeInItsCaseAndWritesBackAString)
{
    QRVPropertyLabel label (processor.get());
    label.setTextCase (QRVTextCase::titleKeepingFixedWords);
    label.bindToProperty (labelledNodeId, "TEST_NAME");
    label.setBounds (20, 20, 160, 30);
    window.addAndMakeVisible (label);

    auto state = processor->getParameterManager()->getNodeState (labelledNodeId);
    // A ValueTree is a handle to shared data and calls its listeners during setProperty, so the
    // label's text can be read on the next line without pumping.
    state.setProperty ("TEST_NAME", "lfo to mw", nullptr);
    EXPECT_EQ (label.getText(), "LFO To MW");

    state.setProperty ("TEST_NAME", 42, nullptr);
    EXPECT_EQ (label.getText(), "42");

    label.showEditor();
    typeAndReturn (label, "adsr amount in khz");
    EXPECT_EQ (label.getText(), "ADSR Amount In kHz");
    // The stored text is the one in the label's case, not the one typed. The property held the
    // integer 42 before, and the edit changes its type to string.
    EXPECT_EQ (state.getProperty ("TEST_NAME"), juce::var ("ADSR Amount In kHz"));
    EXPECT_TRUE (state.getProperty ("TEST_NAME").isString());
}

// Painting labels, locked or not, and asking for property locks never changes what the host saves.
TEST_F (LabelsTest, PaintingLockedAndUnlockedLabelsLeavesTheHostStateUnchanged)
{
    processor->getSessionInfo()->setParameterLocked (ProductParameterIds[mixIndex], true);

    juce::MemoryBlock before, after;
    // Taken after the lock is set but before any label exists, so building, binding and painting
    // the labels all fall between the two saves.
    processor->getStateInformation (before);

    QRVParameterLabel locked (processor.get()), unlocked (processor.get());
    locked.bindToParameter (mixIndex);
    unlocked.bindToParameter (depthIndex);
    QRVPropertyLabel property (processor.get());
    property.bindToProperty (labelledNodeId, "TEST_NAME");

    const std::pair<QRVLabel*, const char*> painted[] {
        { &locked, "locked" },
        { &unlocked, "unlocked" },
        { &property, "property" },
    };

    for (const auto& [label, name] : painted)
    {
        label->setBounds (0, 0, 120, 30);
        snapshot (*label, juce::String ("label-state-") + name);
    }

    // Asked before the second save, so a property created by the question itself would show up as
    // a difference.
    EXPECT_FALSE (property.isPropertyLocked());
    EXPECT_EQ (locked.getText(), "[MIX]");

    processor->getStateInformation (after);
    EXPECT_EQ (before, after);
}

//==================================================================================================
TEST_F (LabelsTest, TheTextEditorTakesTheFocusOnlyWhileTheUserWorksInIt)
{
    QRVTextEditor field (processor.get());
    juce::Component elsewhere;
    field.setBounds (20, 20, 160, 32);
    elsewhere.setBounds (20, 120, 160, 32);
    window.addAndMakeVisible (field);
    window.addAndMakeVisible (elsewhere);

    // The inner editor starts out unable to take the focus; the first click into the field has to
    // enable it.
    EXPECT_FALSE (field.editor.getWantsKeyboardFocus());
    EXPECT_TRUE (field.getShadow()->getDrawsShadow());

    // The steps build on each other: each starts from the focus state the one before it left, so
    // the field is clicked again before Return and before Escape. Being focusable and being
    // focused are checked apart, because an editor could lose the focus and still accept it later.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool focusable;
        bool focused;
    };
    const Step steps[] {
        { "click into the field", [&] { clickAt (field.getBounds().getCentre()); }, true, true },
        { "click elsewhere", [&] { clickAt (elsewhere.getBounds().getCentre()); }, false, false },
        { "second click elsewhere", [&] { clickAt (elsewhere.getBounds().getCentre()); }, false, false },
        { "click in again", [&] { clickAt (field.getBounds().getCentre()); }, true, true },
        { "Return",
          [&] {
              // Given straight to the editor instead of through the window; the pumping after it
              // lets posted messages arrive before the focus is checked.
              field.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
              TestEnvironment::pumpMessagesFor (20);
          },
          false,
          false },
        { "click in once more", [&] { clickAt (field.getBounds().getCentre()); }, true, true },
        { "Escape",
          [&] {
              field.editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
              TestEnvironment::pumpMessagesFor (20);
          },
          false,
          false },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (field.editor.getWantsKeyboardFocus(), step.focusable) << step.what;
        EXPECT_EQ (field.editor.hasKeyboardFocus (false), step.focused) << step.what;
    }
}
