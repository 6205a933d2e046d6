#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobContainer.h"
#include "gui/controls/QRVModulationAssignmentDropdown.h"
#include "gui/controls/QRVModulationSlider.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/controls/QRVParameterLabel.h"
#include "gui/controls/QRVPropertyLabel.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/styles/QRVKnobStyleFactory.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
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
    using ProductParameterIndices::mixIndex;

    /** The window under test: counts the paints of parts of it (any repaint inside it paints the
        window first). A paint of the whole window is the X server's expose, which a loaded test
        machine can deliver late; no control in it asks for one. */
    struct CountingWindow : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            if (g.getClipBounds() != getLocalBounds())
                ++paints;

            g.fillAll (ThemePalette::P43);
        }

        int paints = 0;
    };

    using GuiTestCommon::BlankCounter;

    /** Whether this build has a look for the style. */
    bool hasLook (QRVParameterKnob& knob, int style)
    {
        return createKnobLayerGroup ((QRVKnobStyle) style, knob) != nullptr;
    }

    /** The product's dry/wet control on a window on the desktop, bound to Mix, at (20, 30). */
    class KnobContainerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            processor->getThemeManager()->setThemeMode (1);
            window.setOpaque (true);
            window.setBounds (100, 100, 300, 200);
            QuietXErrors::install();
            window.addToDesktop (0);
            window.setVisible (true);
            ASSERT_NE (window.getPeer(), nullptr);

            // The product's look, handed to the framework's factory as the product's editor does.
            QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory();
            container = std::make_unique<QRVKnobContainer> (processor.get(), QRVKnobStyleFactory::getInstance());
            window.addAndMakeVisible (*container);
            if (! hasLook (container->getKnob(), 13))
                GTEST_SKIP() << "no look for the product's dry/wet style in this build";

            container->setStyle (QRVKnobStyle::tarvexDryWet);
            container->bindToParameter (mixIndex);
            container->setTopLeftPosition (20, 30);
            mouseTo ({ 290, 190 });
            TestEnvironment::pumpMessagesFor (30);
        }

        void TearDown() override
        {
            QRVParameterContextMenu::setMenuRunner ({});
            container.reset();
            window.removeFromDesktop();
            TestEnvironment::pumpMessagesFor (10);
        }

        QRVParameter& mix() { return *processor->getParameterManager()->getParameter (mixIndex); }

        void mouseTo (juce::Point<int> inWindow,
                      juce::ModifierKeys mods = {},
                      juce::int64 timeMs = juce::Time::currentTimeMillis())
        {
            GuiMouse::sendTo (window, inWindow.toFloat(), mods, timeMs);
        }

        juce::String labelText() const { return container->getValueLabel().getText(); }
        juce::String mixText() { return mix().getText (mix().getValue(), 1); }

        std::unique_ptr<TarvexAudioProcessor> processor;
        CountingWindow window;
        std::unique_ptr<QRVKnobContainer> container;
    };
}

//==================================================================================================
TEST_F (KnobContainerTest, TheProductControlIsTheDryWetSliderWithItsValueLabelAtTheRightEnd)
{
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (20, 30, 212, 24));
    EXPECT_EQ (container->getKnob().getBounds(), juce::Rectangle<int> (0, 0, 212, 24));
    EXPECT_EQ (container->getKnob().getSliderStyle(), juce::Slider::LinearHorizontal);

    auto& label = container->getValueLabel();
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (170, 0, 40, 24));
    EXPECT_EQ (label.getTextColour().getARGB(), 0x99e4e4ebu);
    EXPECT_EQ (label.getFont(), juce::Font (ThemeFonts::F3));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_FALSE (label.getLabelLookAndFeel().getDrawsTextEditorBackground());
    EXPECT_EQ (labelText(), "WET");
    EXPECT_FALSE (container->getPropertyLabel().isVisible());
    EXPECT_FALSE (container->getModulationSlider().isVisible()) << "no modulator is selected";
    EXPECT_FALSE (container->getModulationDropdown().isVisible());

    // The theme message keeps the dry/wet colour on this look. It reaches the label on the message
    // thread before setThemeMode returns; anything it posted for later is delivered before the
    // picture too.
    processor->getThemeManager()->setThemeMode (0);
    ASSERT_TRUE (TestEnvironment::deliverPostedMessages()) << "the theme change's messages did not come within 10 s";
    EXPECT_EQ (label.getTextColour().getARGB(), 0x99e4e4ebu);
    EXPECT_EQ (labelText(), "WET") << "the pointer stays away: the picture shows the name";

    GuiSnapshots::write (container->createComponentSnapshot (container->getLocalBounds(), true, 2.0f),
                         "knob-container-style-13");
}

// Name while the mouse is away, value text while it is over the control or drags the knob.
TEST_F (KnobContainerTest, TheLabelShowsTheNameOrTheValueTextByHoverAndDrag)
{
    const juce::Point<int> onKnob (20 + 60, 30 + 12), onLabel (20 + 190, 30 + 12), away (250, 150);
    mix().setValueNotifyingHost (0.5f);
    TestEnvironment::pumpMessagesFor (20);

    struct Step
    {
        const char* what;
        juce::Point<int> where;
        bool buttonDown;
        bool showsValue;
    };
    const Step steps[] = {
        { "away", away, false, false },
        { "over the knob", onKnob, false, true },
        { "over the label", onLabel, false, true },
        { "away again", away, false, false },
        { "pressing the knob", onKnob, true, true },
        { "dragging out of it", away, true, true },
        { "released outside", away, false, false },
    };

    for (const auto& step : steps)
    {
        // Checked before the message loop runs: the warped pointer makes the X server report a
        // motion without buttons, which would end a synthetic drag early.
        mouseTo (step.where,
                 step.buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys());
        const auto expectedMode =
            step.showsValue ? QRVParameterLabel::DisplayMode::value : QRVParameterLabel::DisplayMode::name;
        EXPECT_EQ (container->getValueLabel().getDisplayMode(), expectedMode) << step.what;

        if (! step.buttonDown)
        {
            TestEnvironment::pumpMessagesFor (20);
            EXPECT_EQ (labelText(), step.showsValue ? mixText() : juce::String ("WET")) << step.what;
        }
    }

    // Host automation while the mouse is away shows the name, while it is over the knob the value.
    mix().setValueNotifyingHost (0.25f);
    TestEnvironment::pumpMessagesFor (20);
    EXPECT_EQ (labelText(), "WET");

    mouseTo (onKnob);
    mix().setValueNotifyingHost (0.75f);
    TestEnvironment::pumpMessagesFor (20);
    EXPECT_EQ (labelText(), mixText());
    EXPECT_TRUE (labelText().startsWith ("75")) << labelText();
}

// A plain double-click resets the parameter without telling the host; with a modifier key or
// the right button it does nothing.
TEST_F (KnobContainerTest, APlainDoubleClickResetsTheParameterWithoutTellingTheHost)
{
    const juce::Point<int> onKnob (20 + 60, 30 + 12);
    const auto defaultValue = mix().getDefaultValue();

    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        bool resets;
    };
    const Case cases[] = {
        { "shift",
          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier),
          false },
        { "ctrl",
          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
          false },
        { "alt", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), false },
        { "plain", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true },
    };

    juce::int64 time = juce::Time::currentTimeMillis();

    for (const auto& c : cases)
    {
        mix().setValueNotifyingHost (0.1f);
        TestEnvironment::pumpMessagesFor (20);

        HostRecorder host;
        static_cast<juce::AudioProcessorParameter&> (mix()).addListener (&host);

        // JUCE takes the keys of a mouse event from the keyboard state, the buttons from the event.
        juce::ModifierKeys::currentModifiers = c.mods.withoutMouseButtons();

        for (int click = 0; click < 2; ++click)
        {
            mouseTo (onKnob, c.mods, time += 10);
            mouseTo (onKnob, c.mods.withoutMouseButtons(), time += 10);
        }

        juce::ModifierKeys::currentModifiers = {};

        TestEnvironment::pumpMessagesFor (20);
        static_cast<juce::AudioProcessorParameter&> (mix()).removeListener (&host);
        time += 1000;

        EXPECT_FLOAT_EQ (mix().getValue(), c.resets ? defaultValue : 0.1f) << c.what;
        EXPECT_TRUE (host.values.empty()) << c.what << ": the reset is not told to the host";
        EXPECT_FLOAT_EQ ((float) container->getKnob().getValueObject().getValue(),
                         (float) mix().getActiveMapping().range.convertFrom0to1 (mix().getValue()))
            << c.what;
    }
}

// A right click anywhere on the control opens the parameter's menu once; the modulation slider
// keeps its own menu.
TEST_F (KnobContainerTest, ARightClickOpensTheParameterMenuOnceExceptOnTheModulationSlider)
{
    int menus = 0;
    QRVParameterContextMenu::setMenuRunner ([&menus] (const juce::PopupMenu&, juce::Component&) {
        ++menus;
        return 0;
    });
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    for (const auto point : { juce::Point<int> (20 + 60, 30 + 12), juce::Point<int> (20 + 190, 30 + 12) })
    {
        menus = 0;
        mouseTo (point, right);
        mouseTo (point);
        EXPECT_EQ (menus, 1) << point.toString();
    }

    menus = 0;
    auto& slider = container->getModulationSlider();
    const juce::MouseEvent onSlider (juce::Desktop::getInstance().getMainMouseSource(),
                                     {},
                                     right,
                                     1.0f,
                                     0.0f,
                                     0.0f,
                                     0.0f,
                                     0.0f,
                                     &slider,
                                     &slider,
                                     juce::Time::getCurrentTime(),
                                     {},
                                     juce::Time::getCurrentTime(),
                                     1,
                                     false);
    container->mouseDown (onSlider);
    EXPECT_EQ (menus, 0);
}

// Restyling a fixed-size control keeps its centre, whatever look it comes from or goes to.
TEST_F (KnobContainerTest, ARestyleKeepsTheControlsCentre)
{
    container->setCentrePosition (150, 100);
    int checked = 0;

    for (int from = 3; from <= 13; ++from)
        for (const int to : { 3, 6, 9, 10, 12, 13 })
        {
            if (! hasLook (container->getKnob(), from) || ! hasLook (container->getKnob(), to))
                continue;

            container->setStyle (from);
            container->setCentrePosition (150, 100);
            container->setStyle (to);
            EXPECT_EQ (container->getBounds().getCentre(), juce::Point<int> (150, 100)) << from << " -> " << to;
            const auto total = container->getKnob().getLayerGroup()->getTotalBounds();
            EXPECT_EQ (container->getBounds().withZeroOrigin(), total.withZeroOrigin()) << from << " -> " << to;
            ++checked;
        }

    EXPECT_GT (checked, 0);
}

// The label box of each look: the general rule (share of the width, at the bottom or at the look's
// label top, centred on the control or the knob) and the looks that place it themselves.
TEST_F (KnobContainerTest, EachLookPlacesTheLabelBoxAndTheModulationControls)
{
    struct Row
    {
        int style;
        juce::Rectangle<int> labelBox;
    };
    // clang-format off
    const Row rows[] = {
        { 3, { 11, 69, 88, 16 } }, // 0.8 x 110, at the bottom, centred
        { 4, { 7, 50, 74, 13 } },  // 0.85 x 88, at the bottom, moved down 4 and 3 shorter
        { 5, { 7, 50, 74, 13 } },
        { 6, { 17, 20, 80, 14 } }, // at the look's label top 20
        { 7, { 4, 72, 27, 16 } },
        { 8, { 47, 31, 94, 14 } },
        { 9, { 0, 224, 180, 14 } },
        { 10, { 0, 224, 40, 14 } },
        { 11, { 38, 10, 91, 14 } }, // centred under the knob (37, 93 wide)
        { 12, { 258, 2, 35, 14 } }, // the dry/wet slider's own box
        { 13, { 170, 0, 40, 24 } },
    };
    // clang-format on

    int checked = 0;

    for (const auto& row : rows)
    {
        if (! hasLook (container->getKnob(), row.style))
            continue;

        container->setStyle (row.style);
        auto* group = container->getKnob().getLayerGroup();
        EXPECT_EQ (container->getValueLabel().getBounds(), row.labelBox) << "style " << row.style;
        EXPECT_EQ (container->getPropertyLabel().getBounds(), row.labelBox) << "style " << row.style;
        EXPECT_EQ (container->getKnob().getBounds(), group->getKnobBounds()) << "style " << row.style;
        EXPECT_EQ (container->getModulationSlider().getBounds(), group->getModulationSliderBounds())
            << "style " << row.style;
        EXPECT_EQ (container->getModulationDropdown().getBounds(), group->getModulationDropdownBounds())
            << "style " << row.style;
        EXPECT_EQ (container->getValueLabel().getFont(), group->getLabelFont()) << "style " << row.style;
        ++checked;
    }

    EXPECT_GE (checked, 9);
}

// The theme message recolours the labels of every look but the product's dry/wet slider.
TEST_F (KnobContainerTest, TheThemeMessageRecoloursTheLabelsByMode)
{
    container->setStyle (QRVKnobStyle::horizontalLarge);

    for (const auto& [mode, colour] :
         { std::pair<int, juce::Colour> { 0, ThemePalette::P30 }, { 1, ThemePalette::P38 } })
    {
        processor->getThemeManager()->setThemeMode (mode);
        processor->getMessageManager()->postMessage ("THEME_CHANGED_NOTIFY");
        TestEnvironment::pumpMessagesFor (20);
        EXPECT_EQ (container->getValueLabel().getTextColour(), colour) << "mode " << mode;
        EXPECT_EQ (container->getPropertyLabel().getTextColour(), colour) << "mode " << mode;
    }

    container->setStyle (QRVKnobStyle::tarvexDryWet);
    processor->getMessageManager()->postMessage ("THEME_CHANGED_NOTIFY");
    TestEnvironment::pumpMessagesFor (20);
    EXPECT_EQ (container->getValueLabel().getTextColour(), QRVKnobContainer::getDryWetTextColour());
    EXPECT_EQ (container->getPropertyLabel().getTextColour(), QRVKnobContainer::getDryWetTextColour());
}

// An idle control paints nothing while its per-frame update runs; a value change repaints it.
TEST_F (KnobContainerTest, AnIdleControlPaintsNothingOverManyFrames)
{
    BlankCounter blanks;
    window.getPeer()->addVBlankListener (&blanks);
    ASSERT_TRUE (container->isCallingVBlankCallback());

    const auto paintsOverBlanks = [&] (int count) {
        window.paints = 0;
        const auto target = blanks.blanks + count;
        EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return blanks.blanks >= target; }, 5000));
        return window.paints;
    };

    // The first frames after a change settle the display state and restore the image buffering;
    // on a loaded machine that can take longer than a few blanks. A control that repaints every
    // frame never settles.
    const auto settle = [&] {
        for (int attempt = 0; attempt < 20; ++attempt)
            if (paintsOverBlanks (10) == 0)
                return true;

        return false;
    };

    ASSERT_TRUE (settle());
    EXPECT_EQ (paintsOverBlanks (60), 0) << "idle: no repaint";

    mix().setValueNotifyingHost (0.8f);
    EXPECT_GT (paintsOverBlanks (10), 0) << "a value change repaints";
    ASSERT_TRUE (settle());
    EXPECT_EQ (paintsOverBlanks (60), 0) << "idle again";

    window.getPeer()->removeVBlankListener (&blanks);
}
