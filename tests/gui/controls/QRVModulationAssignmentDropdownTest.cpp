/*
 * Exercises the drop-down arrow in a real desktop window: its shape, its colours and the menu it
 * opens. The fixture adds the control to the window, and the tests move a synthetic mouse over it
 * with time stamps that climb in one shared counter. Shape and colour are read through the
 * control's getters, and the colour also from painted pixels. The menu test swaps in its own menu
 * runner, so nothing pops up, and must take it out again before its locals go.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVModulationAssignmentDropdown.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "tests/support/DesktopWindow.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/ModulationRig.h"
#include "tests/support/TestEnvironment.h"
#include "theme/HelpTexts.h"
#include "theme/ThemePalette.h"

namespace
{
    class ModulationAssignmentDropdownTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (window.getPeer(), nullptr);

            dropdown = std::make_unique<QRVModulationAssignmentDropdown> (&rig, &window);
            window.addAndMakeVisible (*dropdown);
            dropdown->setBounds (40, 40, 24, 18);
            TestEnvironment::pumpMessagesFor (20);
        }

        // The pointer leaves first, while the control still exists to hear of it. The window lets
        // go of the control before it is deleted, and the pump lets queued messages run while rig
        // and window are alive.
        void TearDown() override
        {
            moveTo ({ 2.0f, 2.0f });
            window.removeAllChildren();
            dropdown.reset();
            TestEnvironment::pumpMessagesFor (10);
        }

        void moveTo (juce::Point<float> inWindow, juce::ModifierKeys mods = {})
        {
            GuiMouse::sendTo (window, inWindow, mods, eventTime += 5);
        }

        // In window coordinates. The control sits at (40, 40), so this is its local point (12, 6),
        // the pixel the colour test reads.
        const juce::Point<float> insideDropdown { 52.0f, 46.0f };

        ModulationRig rig;
        DesktopWindow window { { 100, 100, 120, 120 } };
        std::unique_ptr<QRVModulationAssignmentDropdown> dropdown;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };
}

// A sixth of the width as margin; the apex sits 2 above the inner box's bottom; corners rounded.
TEST_F (ModulationAssignmentDropdownTest, TheTriangleFillsTheInnerBoxPointingDown)
{
    EXPECT_EQ (dropdown->getTooltip(), HelpTexts::viewModulationConnections);

    // 24 x 18: margin 4, inner box 16 x 10, corners (4, 4), (20, 4), (12, 12), rounded by 3.2.
    const auto& arrow = dropdown->getArrowPath();
    EXPECT_EQ (arrow.getBounds(), juce::Rectangle<float> (4.0f, 4.0f, 16.0f, 8.0f)) << "the corners as control points";
    EXPECT_TRUE (arrow.contains (12.0f, 5.0f));
    EXPECT_TRUE (arrow.contains (12.0f, 10.5f));
    EXPECT_TRUE (arrow.contains (6.0f, 4.5f));
    EXPECT_FALSE (arrow.contains (4.3f, 4.3f)) << "rounded away";
    EXPECT_FALSE (arrow.contains (12.0f, 11.8f)) << "rounded away";
    // The left edge runs from (4, 4) to (12, 12), so at y = 10 the shape begins at x = 10 and x =
    // 8 is outside.
    EXPECT_FALSE (arrow.contains (8.0f, 10.0f)) << "outside the sloping edge";

    // No room for a triangle: an empty shape, not a fault.
    dropdown->setSize (0, 0);
    EXPECT_TRUE (dropdown->getArrowPath().getBounds().isEmpty());
}

TEST_F (ModulationAssignmentDropdownTest, ColourFollowsThemeHoverAndEnablement)
{
    struct Case
    {
        int mode;
        bool hovered, enabled;
        juce::Colour expected;
    };
    // The fifth row is hovered and disabled at once and expects P32 without the darkening, so
    // being disabled wins over hover. 0xbf is about three quarters opaque.
    const Case cases[] {
        { 1, false, true, ThemePalette::P32 },
        { 1, true, true, ThemePalette::P32.darker (0.4f) },
        { 0, false, true, ThemePalette::P31 },
        { 0, true, true, ThemePalette::P31.brighter (0.4f) },
        { 1, true, false, ThemePalette::P32.withAlpha ((juce::uint8) 0xbf) },
        { 0, false, false, ThemePalette::P31.withAlpha ((juce::uint8) 0xbf) },
    };

    for (const auto& c : cases)
    {
        rig.theme->setThemeMode (c.mode);
        dropdown->setEnabled (c.enabled);
        moveTo (c.hovered ? insideDropdown : juce::Point<float> (2.0f, 2.0f));

        const auto name = juce::String ("modulation-dropdown-") + (c.mode != 0 ? "dark" : "light")
                          + (c.hovered ? "-hovered" : "") + (c.enabled ? "" : "-disabled");
        EXPECT_EQ (dropdown->getArrowColour(), c.expected) << name;

        // The fill at the triangle's middle, drawn over the editor's background.
        juce::Image image (juce::Image::ARGB, 24, 18, true);
        {
            // The inner scope ends the Graphics object, so that drawing is finished before the
            // image is read.
            juce::Graphics g (image);
            g.fillAll (ThemePalette::P43);
            dropdown->paint (g);
        }
        GuiSnapshots::write (image.rescaled (96, 72, juce::Graphics::lowResamplingQuality), name);
        // An opaque colour covers the background entirely, while the disabled ones blend with P43.
        // The tolerance of 1 allows for rounding in that blend.
        const auto drawn = image.getPixelAt (12, 6), wanted = ThemePalette::P43.overlaidWith (c.expected);
        EXPECT_NEAR (drawn.getRed(), wanted.getRed(), 1) << name;
        EXPECT_NEAR (drawn.getGreen(), wanted.getGreen(), 1) << name;
        EXPECT_NEAR (drawn.getBlue(), wanted.getBlue(), 1) << name;
    }
}

TEST_F (ModulationAssignmentDropdownTest, TheMenuIsEmptyWhileTheMatrixIsUnavailable)
{
    // Starts as text that no item count can give, so a menu that never ran is told apart from an
    // empty one, which gives "0".
    juce::String shown = "not shown";
    juce::Component* target = nullptr;
    QRVParameterContextMenu::setMenuRunner ([&] (const juce::PopupMenu& menu, juce::Component& t) {
        shown = juce::String (menu.getNumItems());
        target = &t;
        return 0; // what an empty menu gives
    });

    juce::StringArray log;
    NamedBusRecorder bus (&rig, log, "bus", { "OPEN_MOD_MATRIX" });

    moveTo (insideDropdown);
    moveTo (insideDropdown, juce::ModifierKeys::leftButtonModifier);
    moveTo (insideDropdown);
    // The runner holds references to this test's locals and outlasts the test unless it is
    // replaced here.
    QRVParameterContextMenu::setMenuRunner ({});

    EXPECT_EQ (shown, "0");
    EXPECT_EQ (target, dropdown.get()) << "the menu opens at the drop-down";

    EXPECT_TRUE (log.isEmpty()) << "nothing opens the matrix";
}
