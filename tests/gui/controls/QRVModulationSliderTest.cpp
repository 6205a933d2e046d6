/*
 * Drives a modulation slider with synthetic mouse and key events and checks the stored connection,
 * the drawn rings, the menu and drops. The fixture points the slider at one connection, Mix with
 * the modulator in slot, and its helpers read and write that connection's properties directly in
 * the node's state. Tests therefore set a starting state with store(), act through the window, and
 * read back what the slider or the modulation manager wrote. Key state and the menu runner are
 * global, so the helpers that set them also put them back. Event times come from one counter,
 * which decides whether two presses count as a double click.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVModulationSlider.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "tests/support/DesktopWindow.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/HostRecorder.h"
#include "tests/support/ModulationRig.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/TestEnvironment.h"
#include "theme/HelpTexts.h"
#include "theme/ThemePalette.h"

namespace
{
    using ProductParameterIndices::mixIndex;
    constexpr int nodeId = 3;

    // Modulator 1 feeds node input 0 (the definitions' channel offset is -1), which the rig's
    // node has, so its connection can be depth-modulated.
    constexpr int slot = 1;

    constexpr float sliderSize = 40.0f;
    const juce::Point<float> sliderCentreInWindow { 100.0f, 100.0f };

    /** Records the connections a listener of the modulation manager hears of. */
    struct ChangeRecorder : QRVModulationManager::Listener
    {
        using QRVModulationManager::Listener::Listener;
        void modulatorSelectionChanged() override {}
        // Each change becomes "p,m", so a whole sequence can be compared as one string once joined
        // with spaces.
        void modulationChanged (int p, int m) override { changes.add (juce::String (p) + "," + juce::String (m)); }
        juce::StringArray changes;
    };

    /** The menu as "id text|---|text >" (a submenu), answering with a chosen id. */
    struct ScriptedMenu
    {
        explicit ScriptedMenu (int choice)
        {
            // The runner captures this, so the object must stay where it was built for as long as
            // the runner is installed; the destructor uninstalls it.
            QRVParameterContextMenu::setMenuRunner ([this, choice] (const juce::PopupMenu& menu, juce::Component&) {
                juce::StringArray items;
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                {
                    const auto& item = it.getItem();
                    // A submenu is shown with its item count and not its contents, as the iterator
                    // does not descend into it. An empty submenu therefore reads "text >0".
                    items.add (item.isSeparator          ? juce::String ("---")
                               : item.subMenu != nullptr ? item.text + " >" + juce::String (item.subMenu->getNumItems())
                                                         : juce::String (item.itemID) + " " + item.text);
                }
                shown = items.joinIntoString ("|");
                ++runs;
                return choice;
            });
        }

        ~ScriptedMenu() { QRVParameterContextMenu::setMenuRunner ({}); }

        juce::String shown;
        int runs = 0;
    };

    class ModulationSliderTest : public ::testing::Test
    {
    protected:
        // The 40 pixel square centred on (100, 100) covers 80 to 120 in the window both ways, so a
        // window point less 80 is a slider point. The modulator is selected as well, because the
        // tick's colour depends on the selection.
        void SetUp() override
        {
            ASSERT_NE (window.getPeer(), nullptr);

            slider = std::make_unique<QRVModulationSlider> (&rig, &window);
            window.addAndMakeVisible (*slider);
            slider->setBounds (
                juce::Rectangle<float> (sliderSize, sliderSize).withCentre (sliderCentreInWindow).toNearestInt());
            pointAt (slot);
            rig.modulation->selectModulator (slot);
            TestEnvironment::pumpMessagesFor (20);
        }

        // The held keys are process-wide, so they are cleared before anything else; otherwise a
        // test that ends with Shift down would pass it on to the next one.
        void TearDown() override
        {
            juce::ModifierKeys::currentModifiers = {};
            moveTo ({ 5.0f, 5.0f });
            window.removeAllChildren();
            slider.reset();
            TestEnvironment::pumpMessagesFor (10);
        }

        /** Points the slider at the Mix parameter's connection with a modulator, as the knob
            container does. */
        void pointAt (int modulator)
        {
            // The old binding goes before slot and parameter change, and the new one is made last,
            // when both are in place.
            slider->clearPropertyBinding();
            slider->setModulatorSlot (modulator);
            slider->setParameterIndex (mixIndex);
            slider->bindToProperty (nodeId, name (QRVModulationManager::amountKind));
        }

        // Builds on the fixture's slot, so stored(), store() and the getters below all mean the
        // same connection.
        juce::Identifier name (int kind)
        {
            return QRVModulationManager::getPropertyName (rig.parameters[mixIndex]->getDefinition(), kind, slot);
        }

        // A property that is absent gives a void var, which reads as 0 or false. The getters below
        // thus treat a removed setting and a zeroed one alike.
        juce::var stored (int kind) { return rig.nodeState().getProperty (name (kind)); }
        // Writes straight to the node's state, past slider and manager and with no undo manager,
        // so nothing limits or converts the value.
        void store (int kind, const juce::var& value) { rig.nodeState().setProperty (name (kind), value, nullptr); }
        float amount() { return (float) (double) stored (QRVModulationManager::amountKind); }
        float depth() { return (float) (double) stored (QRVModulationManager::depthRangeKind); }
        bool bipolar() { return (bool) stored (QRVModulationManager::bipolarKind); }

        /** A mouse event with the keys of mods held; JUCE reads the keys of an event from the
            keyboard state, which the platform sets before it hands over a mouse event. */
        void moveTo (juce::Point<float> inWindow, juce::ModifierKeys mods = {})
        {
            // Buttons are stripped here because only the keys belong to the keyboard state;
            // GuiMouse gets the full set.
            juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
            GuiMouse::sendTo (window, inWindow, mods, eventTime += 5);
        }

        /** Presses at the slider's centre, drags up by dy pixels (down when negative), releases. */
        void drag (float dy, juce::ModifierKeys keys = {})
        {
            const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
            // Hover, press, one jump over the whole distance, release at the far end. Window y
            // grows downwards, so an upward drag subtracts dy.
            moveTo (sliderCentreInWindow, keys);
            moveTo (sliderCentreInWindow, held);
            moveTo (sliderCentreInWindow.translated (0.0f, -dy), held);
            moveTo (sliderCentreInWindow.translated (0.0f, -dy), keys);
        }

        void click (juce::ModifierKeys keys, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
        {
            // Each click is three events 5 ms apart, so two calls in a row put their presses 15 ms
            // apart and count as a double click. Tests that want separate clicks must advance
            // eventTime between them.
            moveTo (sliderCentreInWindow, keys);
            moveTo (sliderCentreInWindow, keys.withFlags (button.getRawFlags()));
            moveTo (sliderCentreInWindow, keys);
        }

        juce::Image snapshot (const juce::String& name)
        {
            // The returned image is at scale 1, so its pixels match slider coordinates for
            // colourOnRing(). The file written for viewing is four times larger.
            auto image = slider->createComponentSnapshot (slider->getLocalBounds(), true, 1.0f);
            GuiSnapshots::write (slider->createComponentSnapshot (slider->getLocalBounds(), true, 4.0f), name);
            return image;
        }

        ModulationRig rig { ModulationRig::Naming::distinct };
        DesktopWindow window { { 100, 100, 200, 200 } };
        std::unique_ptr<QRVModulationSlider> slider;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };

    /** The colour at a point of the slider's ring: at an angle (degrees clockwise from twelve
        o'clock) and a distance from the centre. */
    juce::Colour colourOnRing (const juce::Image& image, float degrees, float radius)
    {
        // Sine gives x and minus cosine gives y, because the angle starts at the top and y grows
        // downwards. For 90 degrees and radius 14 this reads pixel (34, 20); a negative angle
        // mirrors the point to the left half.
        const auto angle = juce::degreesToRadians (degrees);
        const auto x = sliderSize / 2.0f + std::sin (angle) * radius;
        const auto y = sliderSize / 2.0f - std::cos (angle) * radius;
        return image.getPixelAt ((int) x, (int) y);
    }

    ::testing::AssertionResult isColour (juce::Colour actual, juce::Colour expected)
    {
        // Each channel may differ by 2, which absorbs rounding when the ring is drawn and blended.
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };

        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure()
               << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
    }
}

//==================================================================================================
// The drag's offset is the slider's own value: a proportion of 250 pixels from the middle of the
// range -2..2 with a symmetric skew of 0.5, so dy pixels up give 2 (dy/125)|dy/125|. It is added
// to the amount, or with depth modulation to the depth unless Shift is held, and the result is
// limited to -1..1.
struct DragCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    bool depthModulated;
    bool shift;
    float amountBefore, depthBefore;
    float dy;
    float amountAfter, depthAfter;
};

class ModulationSliderDrag : public ModulationSliderTest,
                             public ::testing::WithParamInterface<DragCase>
{};

TEST_P (ModulationSliderDrag, AddsTheDragOffsetToTheAmountOrTheDepthWithinMinusOneToOne)
{
    const auto& c = GetParam();

    // Done before the values are stored, so that nothing it does to amount or depth can disturb
    // the starting point of the case.
    if (c.depthModulated)
        rig.modulation->addDepthModulation (mixIndex, slot);

    ASSERT_EQ (slider->isDepthModulated(), c.depthModulated);
    store (QRVModulationManager::amountKind, c.amountBefore);
    store (QRVModulationManager::depthRangeKind, c.depthBefore);

    // Listens only around the drag, and is removed again because it lives on the stack while the
    // parameter belongs to the rig and outlives it.
    HostRecorder host;
    juce::AudioProcessorParameter& hostParameter = *rig.parameters[mixIndex];
    hostParameter.addListener (&host);
    drag (c.dy, juce::ModifierKeys (c.shift ? juce::ModifierKeys::shiftModifier : 0));
    hostParameter.removeListener (&host);

    EXPECT_NEAR (amount(), c.amountAfter, 1.0e-5f);
    EXPECT_NEAR (depth(), c.depthAfter, 1.0e-5f);
    // Each drag's offset is measured from the middle of the range, so a value left over from one
    // drag would be added again by the next.
    EXPECT_EQ (slider->getValue(), 0.0) << "the slider's own value rests at 0 between drags";
    EXPECT_FALSE (slider->isDragInProgress());
    EXPECT_TRUE (host.values.empty() && host.begins == 0 && host.ends == 0)
        << "the host hears nothing of a modulation edit";
}

const DragCase dragCases[] {
    { "UpFromZero", false, false, 0.0f, 0.0f, 50.0f, 0.32f, 0.0f },
    { "UpFromAHalf", false, false, 0.5f, 0.0f, 50.0f, 0.82f, 0.0f },
    { "SmallDragIsFine", false, false, 0.3f, 0.0f, -25.0f, 0.22f, 0.0f },
    { "StopsAtOne", false, false, 0.9f, 0.0f, 50.0f, 1.0f, 0.0f },
    { "StopsAtMinusOne", false, false, -0.5f, 0.0f, -75.0f, -1.0f, 0.0f },
    { "FullRangeAddsTwo", false, false, -1.0f, 0.0f, 125.0f, 1.0f, 0.0f },
    { "ShiftWithoutDepthIsAmount", false, true, 0.3f, 0.0f, 50.0f, 0.62f, 0.0f },
    { "DepthModulatedEditsDepth", true, false, 0.3f, 0.2f, 50.0f, 0.3f, 0.52f },
    { "DepthStopsAtOne", true, false, 0.0f, 0.9f, 125.0f, 0.0f, 1.0f },
    { "ShiftEditsTheAmountInstead", true, true, 0.3f, 0.2f, 50.0f, 0.62f, 0.2f },
};

INSTANTIATE_TEST_SUITE_P (Table, ModulationSliderDrag, ::testing::ValuesIn (dragCases), [] (const auto& caseInfo) {
    return std::string (caseInfo.param.name);
});

//==================================================================================================
TEST_F (ModulationSliderTest, DoubleClickResetsAmountAndDepthUnlessAModifierIsHeld)
{
    rig.modulation->addDepthModulation (mixIndex, slot);
    store (QRVModulationManager::amountKind, 0.4);
    store (QRVModulationManager::depthRangeKind, -0.6);

    // Two quick clicks with Shift held form a double click that must leave both values alone.
    click (juce::ModifierKeys::shiftModifier);
    click (juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (amount(), 0.4f);
    EXPECT_FLOAT_EQ (depth(), -0.6f);

    // Without this pause the plain clicks would carry on the multiple click begun with Shift, and
    // the first of them would not stand as a fresh single click.
    eventTime += 1000;
    click ({});
    click ({});
    EXPECT_FLOAT_EQ (amount(), 0.0f);
    EXPECT_FLOAT_EQ (depth(), 0.0f);
}

// After an ordinary drag JUCE's slider would still take the next press's movement as a drag; a
// Shift+Alt-click must only toggle bipolar.
TEST_F (ModulationSliderTest, ShiftAltClickTogglesBipolarWithoutMovingTheAmount)
{
    store (QRVModulationManager::amountKind, 0.25);
    drag (10.0f);
    // The first drag has already moved the amount, by 2 x 0.08 x 0.08 = 0.0128, so the reference
    // is read here and not taken as 0.25.
    const auto before = amount();

    const juce::ModifierKeys shiftAlt (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    const auto held = shiftAlt.withFlags (juce::ModifierKeys::leftButtonModifier);
    moveTo (sliderCentreInWindow, shiftAlt);
    moveTo (sliderCentreInWindow, held);
    // Far enough to show up: taken as a drag, 60 pixels would add 2 x 0.48 x 0.48 = 0.46 to the
    // amount.
    moveTo (sliderCentreInWindow.translated (0.0f, -60.0f), held);
    moveTo (sliderCentreInWindow.translated (0.0f, -60.0f), shiftAlt);

    EXPECT_TRUE (bipolar());
    EXPECT_FLOAT_EQ (amount(), before);

    // Keeps the next press from pairing with the last one as a double click, so that it is a
    // single toggle back to unipolar.
    eventTime += 1000;
    click (shiftAlt);
    EXPECT_FALSE (bipolar());
}

TEST_F (ModulationSliderTest, HoverShowsTheResizeCursorAndTheTooltipOfTheConnectionKind)
{
    moveTo (sliderCentreInWindow);
    EXPECT_EQ (slider->getTooltip(), HelpTexts::modulationSlider);
    EXPECT_EQ (slider->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    rig.modulation->selectModulator (slot);
    moveTo ({ 5.0f, 5.0f });
    EXPECT_EQ (slider->getMouseCursor(), juce::MouseCursor());
    EXPECT_EQ (rig.modulation->getHighlightedModulator(), -1) << "leaving clears the highlight";

    // The tooltip depends on whether the connection is depth-modulated, so the pointer enters
    // again after the change and the other text is expected.
    rig.modulation->addDepthModulation (mixIndex, slot);
    moveTo (sliderCentreInWindow);
    EXPECT_EQ (slider->getTooltip(), HelpTexts::depthModulationSlider);
}

//==================================================================================================
TEST_F (ModulationSliderTest, OneRingShowsTheAmountFromTwelveOClock)
{
    const auto& colours = rig.theme->getColoursFor (mixIndex, slot);
    const auto arc = colours.first, track = colours.second;
    // In numbers, 0.3 x 40 = 12 thick and 20 - 6 = 14, so the ring covers radii 8 to 20, and the
    // probe at radius 5 further down falls in the hole.
    constexpr float onRing = 14.0f; // the ring's middle: 0.3 of the width thick, inset by half that

    struct Case
    {
        const char* name;
        float amount;
        bool bipolar;
        float arcAt, trackAt, otherTrackAt;
    };
    // Angles run clockwise, so 225 and 270 are on the left half, where a positive unipolar amount
    // leaves bare track. The bipolar half reaches 75 degrees to both sides: 45 is on the arc, 120
    // and 240 are beyond it.
    const Case cases[] {
        { "modulation-slider-zero", 0.0f, false, 180.0f, 90.0f, 270.0f },
        { "modulation-slider-full", 1.0f, false, 90.0f, 270.0f, 225.0f },
        { "modulation-slider-minus-full", -1.0f, false, 270.0f, 90.0f, 135.0f },
        { "modulation-slider-bipolar-half", 0.5f, true, 45.0f, 120.0f, 240.0f },
    };

    for (const auto& c : cases)
    {
        store (QRVModulationManager::amountKind, c.amount);
        store (QRVModulationManager::bipolarKind, c.bipolar);
        const auto image = snapshot (c.name);

        // An amount of zero has no arc to probe, and the angle in that row points into the gap and
        // is not used.
        if (c.amount != 0.0f)
        {
            EXPECT_TRUE (isColour (colourOnRing (image, c.arcAt, onRing), arc)) << c.name;
            // A bipolar arc extends equally to both sides, so its mirror image is probed too. For
            // the unipolar rows this is the same point again.
            EXPECT_TRUE (isColour (colourOnRing (image, c.bipolar ? -c.arcAt : c.arcAt, onRing), arc)) << c.name;
        }

        EXPECT_TRUE (isColour (colourOnRing (image, c.trackAt, onRing), track)) << c.name;
        EXPECT_TRUE (isColour (colourOnRing (image, c.otherTrackAt, onRing), track)) << c.name;
        EXPECT_EQ (colourOnRing (image, 180.0f, onRing).getAlpha(), 0) << c.name << ": the ring's gap at six o'clock";
        EXPECT_EQ (colourOnRing (image, 0.0f, 5.0f).getAlpha(), 0) << c.name << ": nothing inside the ring";
    }
}

// With depth modulation the outer ring is thin and the inner one full; Shift swaps them, since
// the drag then edits the amount.
TEST_F (ModulationSliderTest, DepthModulationAddsAnInnerRingAndShiftSwapsTheEmphasis)
{
    // Comes before the two stores, so that both rings start from exactly 1.0.
    rig.modulation->addDepthModulation (mixIndex, slot);
    store (QRVModulationManager::amountKind, 1.0);
    store (QRVModulationManager::depthRangeKind, 1.0);
    const auto& outerColours = rig.theme->getColoursFor (mixIndex, slot);
    const auto& innerColours = rig.theme->getColoursFor (mixIndex, slot, -1);

    // t = 0.6 x 0.3 x 40 = 7.2: outer ring radius 16.4, inner ring radius 8.12 (thickness 6.48).
    auto image = snapshot ("modulation-slider-depth");
    EXPECT_TRUE (isColour (colourOnRing (image, 90.0f, 16.4f), outerColours.first));
    EXPECT_TRUE (isColour (colourOnRing (image, 90.0f, 8.12f), innerColours.first));
    // Read at 270 degrees, on the track side of a positive value. A full outer ring would cover
    // 16.4 ± 3.6, or 12.8 to 20, so radius 13.5 is empty only when that ring is thin. A full inner
    // ring covers 8.12 ± 3.24, up to 11.36, so 10.5 is filled only when that one is full.
    EXPECT_EQ (colourOnRing (image, 270.0f, 13.5f).getAlpha(), 0) << "the thin outer ring leaves a gap";
    EXPECT_TRUE (isColour (colourOnRing (image, 270.0f, 10.5f), innerColours.second)) << "the inner ring is full";

    // Shift pressed while the mouse rests on the slider.
    moveTo (sliderCentreInWindow);
    ASSERT_FALSE (slider->isShiftHeld());
    // The key state is set first, because the peer's notification tells the component under the
    // mouse to look at the current keys. Sending it earlier would report no change.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    window.getPeer()->handleModifierKeysChange();
    ASSERT_TRUE (slider->isShiftHeld());
    image = snapshot ("modulation-slider-depth-shift");
    EXPECT_TRUE (isColour (colourOnRing (image, 270.0f, 13.5f), outerColours.second)) << "the outer ring is full";
    // Only below half opacity is asked for, not zero, since the thin ring's soft edge may touch
    // this pixel.
    EXPECT_LT (colourOnRing (image, 270.0f, 10.5f).getAlpha(), 0x80) << "the inner ring is thin";
}

TEST_F (ModulationSliderTest, TheTickMarksTheValueInWhiteForTheSelectedModulatorOnly)
{
    store (QRVModulationManager::amountKind, 0.5); // the tick at 75 degrees
    // Takes a new snapshot on each call, so it shows the selection of that moment. It follows the
    // 75 degree line outwards and looks at a 3 x 3 block at each step, which finds the tick even
    // if it falls a pixel off. Green is the telling channel: white is high in it, the red arc is
    // not.
    const auto brightestNearTick = [this] {
        const auto image = snapshot ("modulation-slider-tick");
        int brightest = 0;

        for (float r = 9.0f; r <= 19.0f; r += 1.0f)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                {
                    // At the largest radius, 19, x is 20 + 18.35, cut to 38, so the block's right
                    // column is 39, the image's last.
                    const auto angle = juce::degreesToRadians (75.0f);
                    const auto x = (int) (sliderSize / 2.0f + std::sin (angle) * r) + dx;
                    const auto y = (int) (sliderSize / 2.0f - std::cos (angle) * r) + dy;
                    brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getGreen());
                }

        return brightest;
    };

    EXPECT_GT (brightestNearTick(), 0xd0) << "P11 white crosses the red arc";

    // Slot 1 loses the selection while its amount stays, so the same spot is measured against the
    // same threshold and only the tick's colour can differ.
    rig.modulation->selectModulator (0);
    EXPECT_LT (brightestNearTick(), 0xd0) << "P32 for a modulator that is not selected";
}

//==================================================================================================
struct MenuCase
{
    const char* name;
    bool bipolar, bypassed, depthModulated;
    // The whole menu in the form ScriptedMenu writes it, so order, ids and separators are compared
    // too.
    const char* items;
};

class ModulationSliderMenu : public ModulationSliderTest,
                             public ::testing::WithParamInterface<MenuCase>
{};

TEST_P (ModulationSliderMenu, OffersTheItemsOfTheConnectionsState)
{
    const auto& c = GetParam();

    if (c.depthModulated)
        rig.modulation->addDepthModulation (mixIndex, slot);

    store (QRVModulationManager::bipolarKind, c.bipolar);
    // True in this property means bypassed: the row that sets it expects the menu to offer Set
    // Active.
    store (QRVModulationManager::modulatedKind, c.bypassed);
    store (QRVModulationManager::amountKind, 0.4);

    // An answer of 0 is what a menu gives when it is dismissed without a choice.
    ScriptedMenu script (0);
    click ({}, juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (script.shown, juce::String (c.items));
    EXPECT_EQ (slider->getNumChildComponents(), 0) << "the placeholder goes when the menu closes";
    EXPECT_FLOAT_EQ (amount(), 0.4f) << "dismissing changes nothing";
    EXPECT_EQ (rig.modulation->getHighlightedModulator(), -1);
}

// Each toggle names the state it would lead to, so a bipolar connection is offered Set Unipolar.
// With depth modulation present, item 7 takes the place of the Add Depth Mod submenu.
const MenuCase menuCases[] {
    { "Plain", false, false, false, "1 Set Bipolar|3 Set Bypassed|---|6 Remove: ERROR|Add Depth Mod >0" },
    { "BipolarBypassed", true, true, false, "2 Set Unipolar|4 Set Active|---|6 Remove: ERROR|Add Depth Mod >0" },
    { "DepthModulated",
      false,
      false,
      true,
      "1 Set Bipolar|3 Set Bypassed|---|6 Remove: ERROR|7 Remove Depth Mod: ERROR" },
};

INSTANTIATE_TEST_SUITE_P (States, ModulationSliderMenu, ::testing::ValuesIn (menuCases), [] (const auto& caseInfo) {
    return std::string (caseInfo.param.name);
});

TEST_F (ModulationSliderTest, MenuItemsChangeTheConnectionThroughTheModulationManager)
{
    ChangeRecorder listener (&rig);
    // Opens the menu with one right click and answers it with item. The script lives only for the
    // call, so each choice installs and removes its own runner, and the pause keeps successive
    // clicks from merging into double clicks.
    const auto choose = [this] (int item) {
        ScriptedMenu script (item);
        eventTime += 1000;
        click ({}, juce::ModifierKeys::rightButtonModifier);
        return script.runs;
    };

    // Asserted once that the click really opened the menu; the later steps would prove nothing if
    // it had not.
    ASSERT_EQ (choose (QRVModulationSlider::setBipolarItem), 1);
    EXPECT_TRUE (bipolar());
    choose (QRVModulationSlider::setUnipolarItem);
    EXPECT_FALSE (bipolar());

    choose (QRVModulationSlider::setBypassedItem);
    EXPECT_TRUE ((bool) stored (QRVModulationManager::modulatedKind));
    choose (QRVModulationSlider::setActiveItem);
    EXPECT_FALSE ((bool) stored (QRVModulationManager::modulatedKind));
    // The two polarity changes made earlier left no entry, so the list holds just the bypass and
    // its reversal.
    EXPECT_EQ (listener.changes.joinIntoString (" "), "2,1 2,1") << "bypass changes are announced";

    // Remove Depth Mod folds the depth back into the amount.
    rig.modulation->addDepthModulation (mixIndex, slot);
    store (QRVModulationManager::amountKind, 0.0);
    store (QRVModulationManager::depthRangeKind, 0.7);
    choose (QRVModulationSlider::removeDepthModItem);
    EXPECT_FLOAT_EQ (amount(), 0.7f);
    EXPECT_FLOAT_EQ (depth(), 0.0f);

    // Remove clears the connection's settings.
    store (QRVModulationManager::bipolarKind, true);
    choose (QRVModulationSlider::removeItem);
    EXPECT_FLOAT_EQ (amount(), 0.0f);
    EXPECT_FALSE (bipolar());
}

//==================================================================================================
TEST_F (ModulationSliderTest, OnlyAModulationSourceDropIsTakenAndItMakesTheConnectionDepthModulated)
{
    // Calls the slider's drop methods directly with a made-up source, so no real drag takes place.
    // A modulation source is described by an array whose first element names its kind.
    const auto details = [this] (juce::var description) {
        return juce::DragAndDropTarget::SourceDetails (description, slider.get(), { 20, 20 });
    };

    const juce::var source (juce::Array<juce::var> { juce::var ("modulation source"), juce::var (4) });
    const juce::var other (juce::Array<juce::var> { juce::var ("preset"), juce::var (4) });

    // The graph has no node the connection could start from, so nothing is offered.
    EXPECT_FALSE (slider->isInterestedInDragSource (details (source)));
    EXPECT_FALSE (slider->isInterestedInDragSource (details (other)));
    EXPECT_FALSE (slider->isInterestedInDragSource (details ("modulation source")));

    store (QRVModulationManager::amountKind, 0.6);
    // itemDropped() checks the description itself, so a foreign drop is ignored even when it
    // arrives without the interest check that JUCE's container makes first.
    slider->itemDropped (details (other));
    EXPECT_FALSE (slider->isDepthModulated());

    // Takes effect although isInterestedInDragSource() declined the same description above: the
    // drop does not repeat the check on the graph.
    slider->itemDropped (details (source));
    EXPECT_TRUE (slider->isDepthModulated());
    EXPECT_FLOAT_EQ (depth(), 0.6f) << "the amount becomes the depth";
    EXPECT_FLOAT_EQ (amount(), 0.0f);
}

// A slider that the container has not pointed at a connection draws nothing and edits nothing.
TEST_F (ModulationSliderTest, AnUnpointedSliderPaintsAndChangesNothing)
{
    // Undoes what SetUp() pointed the slider at. The stored amount can still be written and read,
    // as the fixture's helpers do not go through the slider.
    slider->clearPropertyBinding();
    slider->setModulatorSlot (-1);
    store (QRVModulationManager::amountKind, 0.5);

    ScriptedMenu script (QRVModulationSlider::setBipolarItem);
    click ({}, juce::ModifierKeys::rightButtonModifier);
    // On a connected slider 40 pixels would add 2 x 0.32 x 0.32 = 0.2 to the stored 0.5.
    drag (40.0f);

    const auto image = snapshot ("modulation-slider-unpointed");
    EXPECT_EQ (colourOnRing (image, 90.0f, 14.0f).getAlpha(), 0);
    EXPECT_EQ (script.runs, 0);
    EXPECT_FLOAT_EQ (amount(), 0.5f);
}
