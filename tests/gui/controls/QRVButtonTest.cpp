/*
 * Checks the button by painting it and by clicking it. ButtonTest creates a new processor for each
 * test, paints a button into an image for a given style, theme mode, toggle state and mouse state,
 * and compares single pixels with colours worked out here. ButtonMouseTest adds a desktop window
 * and sends mouse events through its peer, to check toggling, parameter gestures, property writes
 * and callbacks. After a parameter or property changes, the tests pump the message loop before
 * they read the button.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVButton.h"
#include "gui/styles/QRVButtonStyleFactory.h"
#include "gui/styles/QRVButtonStyles.h"
#include "foundation/session/QRVSessionInfo.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/HostRecorder.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"
#include "theme/ThemePalette.h"

namespace
{
    using namespace ThemePalette;

    // The expected pixels depend on this size: probe points, gradient ends and the place of the
    // centred icon are all worked out for 40 x 20.
    constexpr int buttonWidth = 40, buttonHeight = 20;

    /** A filled 10 x 10 square. */
    const juce::String squareIcon (
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
        R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)");
    /** A 10 x 10 box with only its top half filled: the dual style's second icon. */
    const juce::String halfIcon (
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
        R"(<rect x="0" y="0" width="10" height="5" fill="#000000"/></svg>)");

    // Stands for the JUCE button states that paint forces on the button, so a look can be tested
    // without a mouse.
    enum class MouseState
    {
        normal,
        over,
        down
    };

    class ButtonTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Comes before the processor is created, so that it starts on a folder already reset.
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
        }

        // The mode lives in the processor's theme manager and not in the button, so the tables
        // below set it before they create each button. For styles 0 and 1, mode 0 goes with the
        // light off fill and mode 1 with the dark one.
        void setThemeMode (int mode) { processor->getThemeManager()->setThemeMode (mode); }

        /** Paints the button in the given state into an image (also kept as a snapshot). */
        juce::Image paint (QRVButton& button, bool on, MouseState state, const juce::String& name)
        {
            // Sent without notification, so painting an on or off state does not count as a click.
            button.setToggleState (on, juce::dontSendNotification);
            button.setState (state == MouseState::down   ? juce::Button::buttonDown
                             : state == MouseState::over ? juce::Button::buttonOver
                                                         : juce::Button::buttonNormal);
            // Starts out fully transparent, so a pixel the button leaves alone reads as alpha 0.
            // The checks on the corners and beside the icon rely on this.
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            {
                // The scope ends the Graphics object before the image is written out and returned.
                juce::Graphics g (image);
                button.paintEntireComponent (g, true);
            }
            GuiSnapshots::write (image, name);
            return image;
        }

        // Buttons are given a raw pointer to the processor, so it has to outlive them.
        std::unique_ptr<TarvexAudioProcessor> processor;
    };

    // Compares channel by channel, alpha included, with the tolerance in steps of the 0 to 255
    // range. It takes up the rounding between a rendered gradient and one computed here.
    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance
               && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    /** The colour of a two-stop linear gradient at a pixel centre. */
    juce::Colour gradientAt (juce::Colour c1,
                             juce::Point<float> p1,
                             juce::Colour c2,
                             juce::Point<float> p2,
                             juce::Point<int> pixel)
    {
        const auto d = p2 - p1;
        const auto q = pixel.toFloat() + juce::Point<float> (0.5f, 0.5f) - p1;
        // The pixel centre is projected on the line from p1 to p2, and t is how far along it
        // falls, held to 0..1 because a gradient keeps its end colours beyond the ends. For a
        // vertical gradient from y 0 to 20 and a pixel at y 10, the centre is at 10.5 and t is
        // 10.5 / 20 = 0.525. p1 and p2 must differ, or the division has no meaning.
        const auto t = juce::jlimit (0.0f, 1.0f, (q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y));
        return c1.interpolatedWith (c2, t);
    }

    // Both stops share one x, so only the pixel's height affects the colour.
    juce::Colour vertical (juce::Colour a, juce::Colour b, juce::Point<int> pixel)
    {
        return gradientAt (a, { buttonWidth / 2, 0 }, b, { buttonWidth / 2, buttonHeight }, pixel);
    }

    // The line runs from (2, 2) to (36, 16). For the pixel (20, 10) that gives t = (18.5 * 34 +
    // 8.5 * 14) / (34 * 34 + 14 * 14) = 748 / 1352, about 0.55.
    juce::Colour diagonal (juce::Colour a, juce::Colour b, juce::Point<int> pixel)
    {
        return gradientAt (a, { 2, 2 }, b, { buttonWidth - 4, buttonHeight - 4 }, pixel);
    }

    using GuiTestCommon::modeName;
    const char* stateName (MouseState s)
    {
        return s == MouseState::down ? "down" : s == MouseState::over ? "over" : "normal";
    }
}

//==================================================================================================
TEST_F (ButtonTest, NeumorphicStylesFillTheCapsuleAndStrokeItPerStateAndMode)
{
    // Probes: the fill just below the centre (no text is drawn), the stroke on the top edge.
    const juce::Point<int> fillProbe (20, 10), strokeProbe (20, 0);

    // One case to paint, with its gradient colours already evaluated at the fill probe.
    struct Row
    {
        int style, mode;
        bool on;
        MouseState state;
        juce::Colour fill;
        juce::Colour stroke; // transparent: no solid stroke to probe
    };

    // A default-constructed colour is transparent, which switches off the stroke check for its
    // row.
    const juce::Colour none;
    // Styles 0 and 1 share their off fills and differ in the on gradient and the stroke. Style 2
    // is the one whose off fill changes on hover, and only in mode 0: P8 with a white stroke,
    // where mode 1 keeps P30 with a P3 stroke. Its on gradient runs from corner to corner, (0, 0)
    // to (40, 20), and not between the inset points that diagonal uses.
    const Row rows[] {
        { 0,
          1,
          false,
          MouseState::normal,
          vertical (juce::Colour (0xff4e5766), juce::Colour (0xff39404a), fillProbe),
          none },
        { 0,
          1,
          false,
          MouseState::over,
          vertical (juce::Colour (0xff4e5766), juce::Colour (0xff39404a), fillProbe),
          P3 },
        { 0,
          1,
          true,
          MouseState::normal,
          diagonal (juce::Colour (0xff4f45da), juce::Colour (0xff8d7aff), fillProbe),
          none },
        { 0,
          1,
          true,
          MouseState::over,
          diagonal (juce::Colour (0xff4f45da), juce::Colour (0xff8d7aff), fillProbe),
          P11 },
        { 0,
          0,
          false,
          MouseState::normal,
          vertical (juce::Colour (0xfff2f2f5), juce::Colour (0xffebebf0), fillProbe),
          none },
        { 0,
          0,
          false,
          MouseState::over,
          vertical (juce::Colour (0xfff2f2f5), juce::Colour (0xffebebf0), fillProbe),
          P3 },
        { 0,
          0,
          true,
          MouseState::normal,
          diagonal (juce::Colour (0xff6156f1), juce::Colour (0xff8f7cff), fillProbe),
          none },
        { 0,
          0,
          true,
          MouseState::over,
          diagonal (juce::Colour (0xff6156f1), juce::Colour (0xff8f7cff), fillProbe),
          P4 },
        { 0,
          0,
          true,
          MouseState::down,
          diagonal (juce::Colour (0xff6156f1), juce::Colour (0xff8f7cff), fillProbe),
          P4 },
        { 1,
          1,
          false,
          MouseState::over,
          vertical (juce::Colour (0xff4e5766), juce::Colour (0xff39404a), fillProbe),
          P13 },
        { 1,
          0,
          false,
          MouseState::over,
          vertical (juce::Colour (0xfff2f2f5), juce::Colour (0xffebebf0), fillProbe),
          P13 },
        { 1,
          1,
          true,
          MouseState::normal,
          diagonal (juce::Colour (0xffe63535), juce::Colour (0xffff8800), fillProbe),
          none },
        { 1,
          0,
          true,
          MouseState::over,
          diagonal (juce::Colour (0xffe63535), juce::Colour (0xffff8800), fillProbe),
          P11 },
        { 3, 0, false, MouseState::normal, P30, none },
        { 3, 0, false, MouseState::over, P30, P3 },
        { 3,
          0,
          true,
          MouseState::over,
          diagonal (juce::Colour (0xff4f45da), juce::Colour (0xff8d7aff), fillProbe),
          P11 },
        { 2, 1, false, MouseState::normal, P30, none },
        { 2, 0, false, MouseState::over, P8, juce::Colours::white },
        { 2, 1, false, MouseState::over, P30, P3 },
        { 2,
          1,
          true,
          MouseState::over,
          gradientAt (juce::Colour (0xff8d7aff),
                      {},
                      juce::Colour (0xff4f45da),
                      { buttonWidth, buttonHeight },
                      fillProbe),
          none },
        { 2,
          0,
          true,
          MouseState::normal,
          gradientAt (juce::Colour (0xff8f7cff),
                      {},
                      juce::Colour (0xff6156f1),
                      { buttonWidth, buttonHeight },
                      fillProbe),
          none },
    };

    for (const auto& row : rows)
    {
        setThemeMode (row.mode);
        // Each row gets its own button, so no toggle state or style carries over from the row
        // before.
        QRVButton button (processor.get(), QRVButtonStyleFactory::getInstance());
        button.setButtonStyle (row.style);
        button.setSize (buttonWidth, buttonHeight);

        const auto name = "button-style" + juce::String (row.style) + "-" + modeName (row.mode)
                          + (row.on ? "-on-" : "-off-") + stateName (row.state);
        const auto image = paint (button, row.on, row.state, name);
        const auto fill = image.getPixelAt (fillProbe.x, fillProbe.y);
        EXPECT_TRUE (near (fill, row.fill, 3))
            << name << ": fill " << fill.toString() << " expected " << row.fill.toString();

        if (! row.stroke.isTransparent())
        {
            // The track-and-lens outline sits half a pixel lower, so its stroke covers the probe half.
            const auto stroke = image.getPixelAt (strokeProbe.x, strokeProbe.y);
            // A half-covered pixel has an alpha of about 0x7f, so that is the least a drawn stroke
            // must reach. Alpha is then raised to 255 for the comparison, which leaves only the
            // colour to judge.
            EXPECT_GE (stroke.getAlpha(), 0x7f) << name;
            EXPECT_TRUE (near (stroke.withAlpha ((juce::uint8) 255), row.stroke, 3))
                << name << ": stroke " << stroke.toString() << " expected " << row.stroke.toString();
        }

        // Outside the capsule's rounded ends nothing is painted.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        // The capsule styles ask for a shadow; the flat styles in the next test must not.
        EXPECT_TRUE (button.getStyle().getShadow().getDrawsShadow()) << name;
    }
}

TEST_F (ButtonTest, FlatStylesDrawTheIconInTheColourOfStateAndMode)
{
    // One case to paint, with the colour the icon must take. The icons are black in their source,
    // so a matching pixel shows that the style recoloured them.
    struct Row
    {
        int style, mode;
        bool on;
        MouseState state;
        juce::Colour expected;
    };

    // Style 6 in mode 1 shows how down is handled: off and over gives P3, but off and down gives
    // P33, the same as on and over.
    const Row rows[] {
        { 4, 0, false, MouseState::normal, P8 },
        { 4, 0, false, MouseState::over, P3 },
        { 4, 0, true, MouseState::normal, P8 },
        { 4, 0, true, MouseState::over, P3 },
        { 4, 1, false, MouseState::normal, P38 },
        { 4, 1, false, MouseState::over, P39 },
        { 4, 1, true, MouseState::normal, P8 },
        { 4, 1, false, MouseState::down, P3 }, // down shows the on-over colour even while off
        { 5, 0, false, MouseState::normal, P35 },
        { 5, 0, false, MouseState::over, juce::Colour (0xffacacaf) },
        { 5, 0, true, MouseState::normal, P16 },
        { 5, 1, false, MouseState::over, juce::Colour (0xfff5f5f7) },
        { 5, 1, true, MouseState::down, juce::Colour (0xffb69100) },
        { 6, 0, false, MouseState::normal, P8 },
        { 6, 0, true, MouseState::down, P3 },
        { 6, 1, false, MouseState::normal, juce::Colour (0xffada0ff) },
        { 6, 1, false, MouseState::over, P3 },
        { 6, 1, true, MouseState::normal, P8 },
        { 6, 1, true, MouseState::over, P33 },
        { 6, 1, false, MouseState::down, P33 },
        { 7, 1, false, MouseState::normal, P38 },
        { 7, 1, true, MouseState::normal, P8 },
        { 7, 0, true, MouseState::over, P3 },
    };

    for (const auto& row : rows)
    {
        setThemeMode (row.mode);
        QRVButton button (processor.get(), QRVButtonStyleFactory::getInstance());
        button.setButtonStyle (row.style);
        button.setSize (buttonWidth, buttonHeight);
        // The icons belong to the style object, and a new style number brings a new object, so
        // they are loaded after setButtonStyle. Both are loaded in each row, to show that only
        // style 7 switches to the second.
        button.getStyle().icon.load (squareIcon.toRawUTF8(), squareIcon.getNumBytesAsUTF8());
        button.getStyle().secondIcon.load (halfIcon.toRawUTF8(), halfIcon.getNumBytesAsUTF8());

        const auto name = "button-style" + juce::String (row.style) + "-" + modeName (row.mode)
                          + (row.on ? "-on-" : "-off-") + stateName (row.state);
        const auto image = paint (button, row.on, row.state, name);

        // The 10 x 10 icon sits centred: x 15..25, y 5..15.
        EXPECT_EQ (image.getPixelAt (17, 7), row.expected) << name;
        // (12, 10) lies left of the icon, where a flat style must paint no background.
        EXPECT_EQ (image.getPixelAt (12, 10).getAlpha(), 0) << name;
        EXPECT_FALSE (button.getStyle().getShadow().getDrawsShadow()) << name;

        // The dual style shows its second icon (the top half only) while on.
        const bool lowerHalfEmpty = row.style == 7 && row.on;
        // (17, 13) lies in the lower half, filled in the first icon and empty in the second, so it
        // tells which of the two was drawn.
        EXPECT_EQ (image.getPixelAt (17, 13).getAlpha() == 0, lowerHalfEmpty) << name;
    }
}

TEST_F (ButtonTest, StyleNumbersChooseTheirClassAndTheCurrentNumberKeepsTheStyle)
{
    QRVButton button (processor.get(), QRVButtonStyleFactory::getInstance());
    // A new button already has style 0, so asking for 0 must keep this very object.
    auto* first = &button.getStyle();
    EXPECT_NE (dynamic_cast<QRVBS_NeumorphicText*> (first), nullptr);
    button.setButtonStyle (0);
    EXPECT_EQ (&button.getStyle(), first);

    button.setButtonStyle (4);
    // A colour changed by hand is lost if the style is built again, so its survival below shows
    // that the repeated 4 did nothing.
    button.getStyle().darkOnColour = juce::Colours::red;
    auto* flat = &button.getStyle();
    button.setButtonStyle (4);
    EXPECT_EQ (&button.getStyle(), flat);
    EXPECT_EQ (button.getStyle().darkOnColour, juce::Colours::red);

    for (const int outside : { -1, 8, 100 })
    {
        button.setButtonStyle (outside);
        // typeid asks for exactly this class, where a dynamic_cast would accept a derived one too.
        EXPECT_EQ (typeid (button.getStyle()), typeid (QRVBS_NeumorphicText)) << outside;
        // Returns to another class after each number, so the next round cannot pass on a style
        // left over from this one.
        button.setButtonStyle (4);
    }
}

// A button's styles come from the factory its creator handed it, asked once per new number.
TEST_F (ButtonTest, StylesComeFromTheFactoryTheCreatorHandsOver)
{
    // Notes each number it is asked for and passes the request on to the real factory, so the
    // button gets a working style.
    struct RecordingStyles : QRVButtonStyleFactoryInterface
    {
        std::unique_ptr<QRVButtonStyleBase> createButtonStyle (int number, QRVButton& owner) const override
        {
            asked.push_back (number);
            return QRVButtonStyleFactory::getInstance().createButtonStyle (number, owner);
        }

        // Mutable because the interface makes createButtonStyle const.
        mutable std::vector<int> asked;
    };

    // Declared before the button, so that it is still there when the button is destroyed.
    RecordingStyles styles;
    QRVButton button (processor.get(), styles);
    button.setButtonStyle (4);
    button.setButtonStyle (4);
    button.setButtonStyle (7);
    // The 0 comes from the button's construction, and the second 4 causes no request.
    EXPECT_EQ (styles.asked, (std::vector<int> { 0, 4, 7 }));
    EXPECT_NE (dynamic_cast<QRVBS_FlatDualSVG*> (&button.getStyle()), nullptr);
}

//==================================================================================================
/** A window on the desktop, so the button gets real mouse events through the peer. */
class ButtonMouseTest : public ButtonTest
{
protected:
    void SetUp() override
    {
        // Creates the processor first, which the button below needs.
        ButtonTest::SetUp();
        window.setBounds (100, 100, 200, 100);
        // Installed before addToDesktop, so it is already in place when the native window is
        // created.
        QuietXErrors::install();
        window.addToDesktop (0);
        window.setVisible (true);
        // The mouse events go through the peer, so nothing here can be tested without one. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_NE (window.getPeer(), nullptr);
        button = std::make_unique<QRVButton> (processor.get(), QRVButtonStyleFactory::getInstance());
        // In the window the button covers x 10 to 50 and y 10 to 30, and the press positions used
        // below lie inside that area.
        button->setBounds (10, 10, buttonWidth, buttonHeight);
        window.addAndMakeVisible (*button);
    }

    void TearDown() override
    {
        // The button goes while its window and the processor still exist. The pump at the end lets
        // messages that are still queued run before the next test.
        button.reset();
        window.removeAllChildren();
        window.removeFromDesktop();
        TestEnvironment::pumpMessagesFor (10);
    }

    // One call serves for moving, pressing and releasing: a mouse button that is newly present in
    // mods makes a press, and one that is gone makes a release.
    void mouseTo (juce::Point<int> inWindow, juce::ModifierKeys mods = {})
    {
        GuiMouse::sendTo (window, inWindow.toFloat(), mods);
    }

    /** Presses the given mouse button (with modifier keys) on the button at the given x in the
        window; returns the state seen while held. Presses at places far apart never make a
        double click. */
    bool pressAndRelease (juce::ModifierKeys::Flags flags, int x = 30)
    {
        // y 20 is the vertical middle of the button.
        const juce::Point<int> at (x, 20);
        const juce::ModifierKeys mods (flags);
        // Arrives with no button held, so what follows is a new press on the button and not a drag
        // that enters it.
        mouseTo (at);
        // The mouse source takes the keys from the global state and only the buttons from the event.
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        mouseTo (at, mods);
        // Read before the release, because the button toggles on the press.
        const bool whileDown = button->getToggleState();
        mouseTo (at);
        // This state is global, so a key left set here would also count for later presses.
        juce::ModifierKeys::currentModifiers = {};
        TestEnvironment::pumpMessagesFor (20);
        return whileDown;
    }

    // The pointer is dereferenced at once, so the index must be that of an existing parameter.
    QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

    juce::Component window;
    std::unique_ptr<QRVButton> button;
};

TEST_F (ButtonMouseTest, TogglesOnMouseDownAndFramesEachParameterWriteAsOneGesture)
{
    // Stored before binding, so that the button starts off and the first press turns it on.
    parameter (0).setValue (0.0f);
    button->bindToParameter (0);
    TestEnvironment::pumpMessagesFor (30);
    // Binding also gives the button the parameter's name as its text.
    EXPECT_EQ (button->getButtonText(), parameter (0).getDefinition().name);

    HostRecorder host;
    static_cast<juce::AudioProcessorParameter&> (parameter (0)).addListener (&host);
    int clicks = 0;
    button->onClick = [&] { ++clicks; };

    EXPECT_TRUE (pressAndRelease (juce::ModifierKeys::leftButtonModifier)) << "on already while held down";
    EXPECT_EQ (parameter (0).getValue(), 1.0f);
    // One begin and one end for the press: the host sees the write as a single complete gesture.
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_FALSE (host.values.empty());
    EXPECT_EQ (host.values.back(), 1.0f);
    EXPECT_EQ (clicks, 1);

    // With the value inverted, the on button writes 0.
    button->invertValue = true;
    // The button is on from the first click, so these two presses turn it off and then on again.
    // Inverted, off writes 1 and on writes 0. The first writes the value that is already stored
    // and still counts as a gesture, which is why three are expected in all.
    pressAndRelease (juce::ModifierKeys::leftButtonModifier);
    pressAndRelease (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (parameter (0).getValue(), 0.0f);
    EXPECT_EQ (host.begins, 3);
    EXPECT_EQ (host.ends, 3);
    // The parameter outlives this test body but the recorder does not, so it has to be taken off
    // here.
    static_cast<juce::AudioProcessorParameter&> (parameter (0)).removeListener (&host);
}

TEST_F (ButtonMouseTest, UpdatesFromParameterAndPropertyNeverWriteBack)
{
    int updates = 0, clicks = 0;
    button->onValueUpdated = [&] { ++updates; };
    button->onClick = [&] { ++clicks; };
    button->invertValue = true;
    button->bindToParameter (0);
    TestEnvironment::pumpMessagesFor (30);
    // Binding may already have reported a value, so the count starts afresh for the two changes
    // below.
    updates = 0;

    HostRecorder host;
    static_cast<juce::AudioProcessorParameter&> (parameter (0)).addListener (&host);
    parameter (0).setValue (0.0f);
    TestEnvironment::pumpMessagesFor (30);
    EXPECT_TRUE (button->getToggleState()) << "inverted: on for a stored 0";
    parameter (0).setValue (1.0f);
    TestEnvironment::pumpMessagesFor (30);
    EXPECT_FALSE (button->getToggleState());
    // One update for each of the two stored values. No click and no gesture, since neither change
    // came from the mouse, and a write back would show up as one in the recorder.
    EXPECT_EQ (updates, 2);
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (host.begins, 0);
    static_cast<juce::AudioProcessorParameter&> (parameter (0)).removeListener (&host);

    // A property binding: the toggle writes a bool, a stored 1 turns it on without a click.
    QRVButton propertyButton (processor.get(), QRVButtonStyleFactory::getInstance());
    const juce::Identifier property ("TEST_BUTTON");
    propertyButton.bindToProperty (QRVValueTreeControlBase::sessionInfoTreeId, property);
    window.addAndMakeVisible (propertyButton);
    propertyButton.setBounds (10, 10, buttonWidth, buttonHeight);
    // Both buttons have the same bounds; hiding the first leaves only the property button to take
    // the press.
    button->setVisible (false);
    pressAndRelease (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (processor->getSessionInfo()->tree.getProperty (property), juce::var (true));

    int propertyUpdates = 0;
    propertyButton.onValueUpdated = [&] { ++propertyUpdates; };
    // An integer 0 where the button itself wrote a bool: it must read as off all the same, and be
    // reported once.
    processor->getSessionInfo()->tree.setProperty (property, 0, nullptr);
    TestEnvironment::pumpMessagesFor (30);
    EXPECT_FALSE (propertyButton.getToggleState());
    EXPECT_EQ (propertyUpdates, 1);
    window.removeChildComponent (&propertyButton);
}

TEST_F (ButtonMouseTest, RightAndCtrlClicksWithACallbackDoNotToggle)
{
    int right = 0, command = 0, doubles = 0;

    EXPECT_TRUE (pressAndRelease (juce::ModifierKeys::rightButtonModifier, 14))
        << "without a callback a right click toggles";
    // Switched back by hand, so that the checks below start from off.
    button->setToggleState (false, juce::dontSendNotification);

    button->onRightClick = [&] { ++right; };
    button->onCommandClick = [&] { ++command; };
    button->onDoubleClick = [&] (const juce::MouseEvent&) { ++doubles; };

    // Now that there is a callback, the right click goes to it and the toggle state stays as it
    // was.
    pressAndRelease (juce::ModifierKeys::rightButtonModifier, 26);
    EXPECT_EQ (right, 1);
    EXPECT_FALSE (button->getToggleState());

    pressAndRelease (
        (juce::ModifierKeys::Flags) (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
        38);
    EXPECT_EQ (command, 1);
    EXPECT_FALSE (button->getToggleState());

    // Two quick left presses: two toggles, then the double click.
    pressAndRelease (juce::ModifierKeys::leftButtonModifier, 48);
    // Uses the same x again on purpose, since a double click needs the second press close to the
    // first in both place and time.
    pressAndRelease (juce::ModifierKeys::leftButtonModifier, 48);
    // The two toggles cancel out, so the button ends where it began, and the double click adds no
    // third one.
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (doubles, 1);
}

TEST_F (ButtonMouseTest, FadeOnClickRunsTheSuspendedCallbackAndSetsTheIconRotation)
{
    // Both callbacks write to one list, so the comparison checks their order as well as their
    // number.
    juce::StringArray log;
    button->fadeOnClick = true;
    button->onClickWhileSuspended = [&] { log.add ("suspended"); };
    button->onClick = [&] { log.add ("click"); };
    // The two angles differ from each other and from 0, so an untouched rotation or a swapped pair
    // would be noticed.
    button->iconRotationOn = 1.5f;
    button->iconRotationOff = 0.25f;

    pressAndRelease (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (log, (juce::StringArray { "suspended", "click" }));
    // The first press turned the button on, so its icon takes iconRotationOn; the next one turns
    // it off and brings iconRotationOff.
    EXPECT_FLOAT_EQ (button->getStyle().icon.rotation, 1.5f);

    pressAndRelease (juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ (button->getStyle().icon.rotation, 0.25f);
}
