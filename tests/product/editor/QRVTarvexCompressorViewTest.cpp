#include <gtest/gtest.h>

#include "gui/controls/QRVButton.h"
#include "gui/controls/QRVKnobContainer.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/controls/QRVPopupMenuRunner.h"
#include "gui/controls/QRVValueReadoutSlider.h"
#include "gui/editor/QRVGlobalSettingsPopupMenu.h"
#include "product/editor/QRVMainView.h"
#include "product/editor/QRVTarvexCompressorView.h"
#include "product/editor/QRVTarvexXYPad.h"
#include "product/editor/QRVTarvexXYPadAnimation.h"
#include "product/editor/TarvexAudioProcessorEditor.h"
#include "gui/controls/QRVButtonStyleBase.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/RecordingDesktopShell.h"
#include "tests/support/ProcessorHostRecorder.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"
#include "theme/ThemeFonts.h"

namespace
{
    using GuiTestCommon::scaleKey;
    using ProductParameterIndices::depthIndex;
    using ProductParameterIndices::toneIndex;

    class ProductViewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            QuietXErrors::install();
            LogFileLines::resetProductFolder();
            processor = std::make_unique<TarvexAudioProcessor>();
        }

        void TearDown() override
        {
            if (editor != nullptr)
                editor->removeFromDesktop();

            editor.reset();
            processor.reset();
            QRVPopupMenuRunner::setRunner ({});

            // What the closing posted is delivered here, to this test, not into the next one.
            EXPECT_TRUE (TestEnvironment::deliverPostedMessages())
                << "the messages posted while the editor closed were not delivered within 10 s";
        }

        /** Opens the editor on the desktop at that scale factor, with the pointer outside it and
            nothing in it hovered, once the messages the opening posted have been delivered. */
        TarvexAudioProcessorEditor& open (double scale)
        {
            if (editor != nullptr)
                editor->removeFromDesktop();

            editor.reset();
            processor->getGlobalInfo()->setProperty (scaleKey, scale);
            editor.reset (dynamic_cast<TarvexAudioProcessorEditor*> (processor->createEditor()));
            editor->setTopLeftPosition (20, 20);

            // The display's pointer stays wherever the last program on this display left it, often
            // over the settings button: the window would then get an enter event whenever the display
            // got round to it and draw a button in its hover colour.
            if (! GuiMouse::showWithThePointerAway (*editor, eventTime += 20))
                ADD_FAILURE() << "the display did not report the pointer outside the editor's "
                              << editor->getBounds().toString().toStdString();

            if (! TestEnvironment::deliverPostedMessages())
                ADD_FAILURE() << "the messages posted while the editor opened were not delivered within 10 s";

            return *editor;
        }

        QRVTarvexCompressorView& view() { return editor->getMainView().getProductView(); }
        double scale() { return (double) editor->getWidth() / 400.0; }

        QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

        /** A logical point of the view in the editor window's pixels. */
        juce::Point<float> inWindow (juce::Point<float> logical) { return logical * (float) scale(); }

        void mouseAt (juce::Point<float> logical, juce::ModifierKeys mods = {})
        {
            GuiMouse::sendTo (*editor, inWindow (logical), mods, eventTime += 20);
        }

        void press (juce::Point<float> p)
        {
            mouseAt (p);
            mouseAt (p, juce::ModifierKeys::leftButtonModifier);
        }
        void dragTo (juce::Point<float> p) { mouseAt (p, juce::ModifierKeys::leftButtonModifier); }
        /** Releases the button at the point, and delivers what the release posted for later (a
            control may tell its listeners of the end of a drag asynchronously). */
        void release (juce::Point<float> p)
        {
            mouseAt (p);

            if (! TestEnvironment::deliverPostedMessages())
                ADD_FAILURE() << "the messages posted by the release were not delivered within 10 s";
        }
        void click (juce::Point<float> p)
        {
            press (p);
            release (p);
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        std::unique_ptr<TarvexAudioProcessorEditor> editor;
        RecordingDesktopShell desktop;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };

    /** How many pixels of the image inside the rectangle lie within tolerance of the colour. */
    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                if (std::abs (c.getRed() - colour.getRed()) <= tolerance
                    && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                    && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                    ++count;
            }

        return count;
    }
}

TEST_F (ProductViewTest, EveryChildSitsAtItsLogicalBoundsInStackingOrderAtEveryScale)
{
    for (const double factor : { 1.0, 2.0, 0.5 })
    {
        SCOPED_TRACE (factor);
        auto& e = open (factor);
        auto& v = view();

        EXPECT_EQ (e.getWidth(), juce::roundToInt (400 * factor));
        EXPECT_EQ (v.getBounds(), juce::Rectangle<int> (0, 0, 400, 432));
        EXPECT_EQ (v.getSettingsButton().getBounds(), juce::Rectangle<int> (268, 5, 22, 22));
        EXPECT_EQ (v.getLogoButton().getBounds(), juce::Rectangle<int> (305, 5, 84, 22));
        EXPECT_EQ (v.getXYPad().getBounds(), juce::Rectangle<int> (50, 81, 300, 300));
        EXPECT_EQ (v.getPadAnimation().getBounds(), v.getXYPad().getBounds());
        EXPECT_EQ (v.getToneReadout().getBounds(), juce::Rectangle<int> (74, 56, 100, 18));
        EXPECT_EQ (v.getDepthReadout().getBounds(), juce::Rectangle<int> (-153, 26, 100, 18));

        // On screen the DEPTH read-out runs up the pad's left edge.
        const auto depthOnScreen =
            v.getLocalArea (&v.getDepthReadout(), v.getDepthReadout().getLocalBounds().toFloat());
        EXPECT_NEAR (depthOnScreen.getX(), 26.0f, 1.0e-3f);
        EXPECT_NEAR (depthOnScreen.getY(), 257.0f, 1.0e-3f);
        EXPECT_NEAR (depthOnScreen.getWidth(), 18.0f, 1.0e-3f);
        EXPECT_NEAR (depthOnScreen.getHeight(), 100.0f, 1.0e-3f);

        // Relative to the editor, in logical units, at any scale.
        const auto padInEditor = v.getXYPad().getBoundsInEditor();
        EXPECT_NEAR (padInEditor.getX(), 50.0f, 1.0e-3f);
        EXPECT_NEAR (padInEditor.getY(), 81.0f, 1.0e-3f);
        EXPECT_NEAR (padInEditor.getWidth(), 300.0f, 1.0e-3f);

        EXPECT_EQ (v.getMixKnob().getPosition(), juce::Point<int> (99, 393));
        EXPECT_FALSE (v.getMixKnob().getBounds().isEmpty()) << "its look gives it a size";

        const std::vector<juce::Component*> backToFront { &v.getPadAnimation(),  &v.getXYPad(),   &v.getDepthReadout(),
                                                          &v.getToneReadout(),   &v.getMixKnob(), &v.getLogoButton(),
                                                          &v.getSettingsButton() };
        // The view's other children are the controls' own shadows.
        std::vector<juce::Component*> children;
        for (auto* child : v.getChildren())
            if (std::find (backToFront.begin(), backToFront.end(), child) != backToFront.end())
                children.push_back (child);
        EXPECT_EQ (children, backToFront);

        for (auto* child : children)
            EXPECT_TRUE (child->isVisible());

        EXPECT_EQ (v.getComponentAt (200, 200), &v.getXYPad()) << "the pad, not the animation, takes the mouse";
    }

    EXPECT_EQ (view().getBackgroundImage().getWidth(), 800);
    EXPECT_EQ (view().getBackgroundImage().getHeight(), 864);
}

TEST_F (ProductViewTest, ReadoutsAndButtonsAreConfiguredAsTheProductShowsThem)
{
    open (1.0);
    auto& v = view();

    struct ReadoutCase
    {
        QRVValueReadoutSlider* readout;
        int index;
        const char* title;
        juce::Slider::SliderStyle style;
    };

    for (const auto& c :
         { ReadoutCase { &v.getDepthReadout(), depthIndex, "DEPTH", juce::Slider::RotaryHorizontalDrag },
           ReadoutCase { &v.getToneReadout(), toneIndex, "TONE", juce::Slider::RotaryVerticalDrag } })
    {
        SCOPED_TRACE (c.title);
        auto& look = c.readout->getReadoutLookAndFeel();
        EXPECT_EQ (c.readout->getParameterIndex(), c.index);
        EXPECT_TRUE (c.readout->isBoundToParameter());
        EXPECT_EQ (look.title, c.title);
        EXPECT_EQ (look.titleColour, juce::Colour (0x99e4e4ebu));
        EXPECT_EQ (look.justification, juce::Justification (juce::Justification::centredLeft));
        EXPECT_EQ (c.readout->getLabel().getJustificationType(),
                   juce::Justification (juce::Justification::centredLeft));
        EXPECT_EQ (look.font, ThemeFonts::F3.get());
        EXPECT_EQ (c.readout->getSlider().getSliderStyle(), c.style);
    }

    EXPECT_TRUE (v.getToneReadout().getTransform().isIdentity());

    EXPECT_EQ (v.getMixKnob().getStyle(), 13);
    EXPECT_EQ (v.getMixKnob().getParameterIndex(), 2);
    EXPECT_TRUE (v.getMixKnob().isBoundToParameter());

    for (auto* button : { &v.getLogoButton(), &v.getSettingsButton() })
    {
        auto& style = button->getStyle();
        EXPECT_EQ (button->getButtonStyle(), 4);
        EXPECT_FALSE (button->getClickingTogglesState());
        EXPECT_NE (style.icon.getDrawable(), nullptr);
        EXPECT_EQ (style.lightOffColour, juce::Colour (0xff70798au));
        EXPECT_EQ (style.lightOffOverColour, juce::Colour (0xff8d7affu));
        EXPECT_EQ (style.darkOffColour, juce::Colour (0xffe4e4ebu));
        EXPECT_EQ (style.darkOffOverColour, juce::Colour (0xffa2a2a7u));
        EXPECT_EQ (style.darkOnOverColour, juce::Colour (0xffa2a2a7u));
    }
}

TEST_F (ProductViewTest, DraggingThePadWritesToneAndDepthAndTheReadoutsFollow)
{
    open (2.0);
    auto& v = view();
    ProcessorHostRecorder host;
    processor->addListener (&host);

    // A press away from the thumb jumps there; then a drag to the upper left.
    press ({ 300.0f, 320.0f });
    dragTo ({ 250.0f, 280.0f });
    dragTo ({ 120.0f, 130.0f });
    release ({ 120.0f, 130.0f });
    processor->removeListener (&host);

    const auto tone = parameter (toneIndex).getValue(), depth = parameter (depthIndex).getValue();
    EXPECT_LT (tone, 0.35f) << "left is less Tone";
    EXPECT_GT (depth, 0.65f) << "up is more Depth";
    EXPECT_GE (host.begins, 2);
    EXPECT_EQ (host.begins, host.ends) << "every write is a gesture of its own";

    for (auto [readout, index] :
         { std::pair { &v.getToneReadout(), toneIndex }, std::pair { &v.getDepthReadout(), depthIndex } })
    {
        auto& p = parameter (index);
        EXPECT_NEAR (readout->getSlider().getValue(),
                     p.getActiveMapping().range.convertFrom0to1 (p.getValue()),
                     1.0e-4);
    }
}

TEST_F (ProductViewTest, TheBallsShadowFromItsCacheAtDeviceScaleHasTheSamePixelsAsScaledEveryFrame)
{
    // The cache serves the scales whose resampling it can copy exactly (200 % here); elsewhere the
    // shadow is scaled every frame as before, also where the ball's box lands on whole pixels at
    // 150 % (Tone and Depth 0.51). Either way the pixels around the ball, in a whole frame and in a
    // repaint whose edges cut through the shadow, are those of the plain scaling.
    struct Case
    {
        double scale;
        bool cached;
    };

    for (const auto& [factor, cached] : { Case { 1.0, false }, Case { 1.5, false }, Case { 2.0, true } })
        for (const auto& [tone, depth] : { std::pair { 0.5f, 0.5f },
                                           std::pair { 0.51f, 0.51f },
                                           std::pair { 0.137f, 0.803f },
                                           std::pair { 0.911f, 0.063f } })
        {
            const auto name =
                "ball-shadow-" + juce::String (juce::roundToInt (factor * 100)) + "-" + juce::String (tone, 3);
            SCOPED_TRACE (name);
            auto& e = open (factor);
            auto& pad = view().getXYPad();
            // The pad moves its thumb as each value is set on the message thread.
            parameter (toneIndex).setValueNotifyingHost (tone);
            parameter (depthIndex).setValueNotifyingHost (depth);

            // The shadow's box in the window's pixels.
            const auto box =
                e.getLocalArea (&pad, pad.getThumbBounds().getSmallestIntegerContainer().expanded (16).toFloat())
                    .getSmallestIntegerContainer();
            const auto cut = box.withTrimmedLeft (box.getWidth() / 3 + 1).withTrimmedTop (7);

            pad.setDeviceShadowCacheEnabled (false);
            const auto plain = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            const auto plainRepaint = e.createComponentSnapshot (cut, true, 1.0f);
            pad.setDeviceShadowCacheEnabled (true);
            const auto first = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            const auto builds = pad.getDeviceShadowBuildCount();
            const auto again = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            const auto repaint = e.createComponentSnapshot (cut, true, 1.0f);
            ASSERT_TRUE (GuiSnapshots::write (first, name));
            ASSERT_TRUE (GuiSnapshots::write (repaint, name + "-repaint"));

            EXPECT_EQ (builds > 0, cached);
            EXPECT_EQ (pad.getDeviceShadowBuildCount(), builds) << "a plain repaint reuses the cache";

            int differing = 0;

            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                {
                    const auto expected = plain.getPixelAt (x, y).getARGB();
                    differing +=
                        first.getPixelAt (x, y).getARGB() != expected || again.getPixelAt (x, y).getARGB() != expected;

                    if (cut.contains (x, y))
                    {
                        const auto inCut = juce::Point<int> (x, y) - cut.getPosition();
                        differing +=
                            repaint.getPixelAt (inCut.x, inCut.y) != plainRepaint.getPixelAt (inCut.x, inCut.y);
                    }
                }

            EXPECT_EQ (differing, 0) << "of the pixels in " << box.toString();
        }
}

TEST_F (ProductViewTest, DraggingTheDepthReadoutUpwardsOnScreenRaisesDepthInOneGesture)
{
    open (1.0);
    parameter (depthIndex).setValueNotifyingHost (0.25f);
    ProcessorHostRecorder host;
    processor->addListener (&host);

    const juce::Point<float> start (35.0f, 330.0f);
    press (start);
    dragTo (start.translated (0.0f, -40.0f));
    dragTo (start.translated (0.0f, -100.0f));
    release (start.translated (0.0f, -100.0f));
    processor->removeListener (&host);

    EXPECT_GT (parameter (depthIndex).getValue(), 0.4f);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
}

// A right-click on a read-out or on the dry/wet slider opens the parameter menu and writes nothing:
// no host gesture while the menu is up or after it, whether it is dismissed or its reset (which
// tells the host nothing) is chosen, nor while the right button drags on; a drag there afterwards
// is still one gesture.
TEST_F (ProductViewTest, ARightClickOnAReadoutOrTheDryWetSliderBeginsNoGestureAndADragStillMakesOne)
{
    open (1.0);
    using ProductParameterIndices::mixIndex;
    const auto& knob = view().getMixKnob();
    const juce::Point<float> mixThumb ((float) knob.getRight() - 45.0f, (float) knob.getBounds().getCentreY());

    struct Case
    {
        const char* name;
        juce::Point<float> at;
        juce::Point<float> drag; // a drag that changes the value
        int index;
    };

    const Case cases[] { { "DEPTH", { 35.0f, 330.0f }, { 0.0f, -60.0f }, depthIndex },
                         { "TONE", { 124.0f, 65.0f }, { 0.0f, -60.0f }, toneIndex },
                         { "Mix", mixThumb, { -40.0f, 0.0f }, mixIndex } };

    for (const auto& c : cases)
    {
        for (const int choice : { 0, (int) QRVParameterContextMenu::reset })
        {
            SCOPED_TRACE (std::string (c.name) + (choice == 0 ? ", menu dismissed" : ", reset chosen"));
            parameter (c.index).setValueNotifyingHost (0.3f);
            const auto expected = choice == 0 ? 0.3f : parameter (c.index).getDefaultValue();

            ProcessorHostRecorder host;
            processor->addListener (&host);
            int menus = 0, beginsWhileShown = -1;
            QRVPopupMenuRunner::setRunner ([&] (const juce::PopupMenu&, juce::Component&) {
                ++menus;
                beginsWhileShown = host.begins;
                return choice;
            });

            mouseAt (c.at);
            mouseAt (c.at, juce::ModifierKeys::rightButtonModifier);
            mouseAt (c.at + c.drag, juce::ModifierKeys::rightButtonModifier);
            release (c.at + c.drag);
            QRVPopupMenuRunner::setRunner ({});

            EXPECT_EQ (menus, 1);
            EXPECT_EQ (beginsWhileShown, 0) << "no gesture is open while the menu is up";
            EXPECT_EQ (host.begins, 0);
            EXPECT_EQ (host.ends, 0);
            EXPECT_FLOAT_EQ (parameter (c.index).getValue(), expected);

            press (c.at);
            dragTo (c.at + c.drag * 0.5f);
            dragTo (c.at + c.drag);
            release (c.at + c.drag);
            processor->removeListener (&host);

            EXPECT_NE (parameter (c.index).getValue(), expected) << "the drag moves the value";
            EXPECT_EQ (host.begins, 1);
            EXPECT_EQ (host.ends, 1);
        }
    }
}

TEST_F (ProductViewTest, TheLogoOpensTheMakersSiteAndChangesNothingElse)
{
    open (1.0);
    const auto before = processor->getGlobalInfo()->getTree().createCopy();
    const auto depth = parameter (depthIndex).getValue();

    click ({ 340.0f, 16.0f });

    EXPECT_EQ (desktop.openedUrls, juce::StringArray (QRVServiceEndpoints::makerWebSiteUrl));
    EXPECT_FALSE (view().getLogoButton().getToggleState()) << "the button does not stay pressed";
    EXPECT_TRUE (processor->getGlobalInfo()->getTree().isEquivalentTo (before));
    EXPECT_EQ (parameter (depthIndex).getValue(), depth);
}

TEST_F (ProductViewTest, TheSettingsButtonShowsTheMenuWithTheTicksOfTheMoment)
{
    auto& e = open (1.0);
    juce::Array<int> ticked;
    juce::Component* shownAt = nullptr;

    QRVPopupMenuRunner::setRunner ([&] (const juce::PopupMenu& menu, juce::Component& target) {
        shownAt = &target;
        ticked.clear();

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().isTicked)
                ticked.add (it.getItem().itemID);

        return 0;
    });

    const auto settingsCentre = juce::Point<float> (279.0f, 16.0f);
    click (settingsCentre);
    EXPECT_EQ (shownAt, &view().getSettingsButton());
    EXPECT_TRUE (ticked.contains (10)) << "100%";

    // A corner drag to 150 %: the next showing ticks "150%" instead.
    e.setSize (600, 648);
    click (settingsCentre);
    EXPECT_TRUE (ticked.contains (13));
    EXPECT_FALSE (ticked.contains (10));
    EXPECT_FALSE (view().getSettingsButton().getToggleState());
}

TEST_F (ProductViewTest, ChoosingAWindowSizeResizesTheEditor)
{
    auto& e = open (1.0);
    const auto id = view().getSettingsMenu().findItemId ("175%");
    QRVPopupMenuRunner::setRunner ([id] (const juce::PopupMenu&, juce::Component&) { return id; });

    click ({ 279.0f, 16.0f }); // its release delivers what the chosen size posted

    EXPECT_EQ (e.getWidth(), 700);
    EXPECT_EQ (e.getHeight(), 756);
    EXPECT_NEAR (view().getXYPad().getScreenBounds().getWidth(), 525, 1) << "the view scales with the editor";
}

TEST_F (ProductViewTest, SnapshotsOfTheWholeViewInBothThemesAtTwoScales)
{
    for (const double factor : { 1.0, 2.0 })
        for (const int mode : { 1, 0 })
        {
            const auto name = juce::String ("product-view-") + juce::String (juce::roundToInt (factor * 100))
                              + (mode == 0 ? "-light" : "-dark");
            SCOPED_TRACE (name);
            auto& e = open (factor);

            // The bus delivers the theme change on the message thread before setThemeMode returns,
            // and the snapshot paints the view as it is now: there is nothing to wait for. What the
            // pictures must not show is a hover colour.
            processor->getThemeManager()->setThemeMode (mode);
            ASSERT_FALSE (e.isMouseOver (true)) << "the pointer lies outside the editor";

            const auto picture = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            ASSERT_TRUE (GuiSnapshots::write (picture, name));
            ASSERT_EQ (picture.getWidth(), juce::roundToInt (400 * factor));

            const auto px = [factor] (int logical) { return juce::roundToInt (logical * factor); };
            const auto& art = view().getBackgroundImage();

            // The picture fills the view: a plain spot of the header and of the space beside the
            // pad show the artwork's own colours (one artwork pixel is half a logical unit).
            for (const auto spot :
                 { juce::Point<int> (200, 16), juce::Point<int> (20, 200), juce::Point<int> (380, 420) })
            {
                const auto expected = art.getPixelAt (spot.x * 2, spot.y * 2);
                const auto seen = picture.getPixelAt (px (spot.x), px (spot.y));
                EXPECT_NEAR (seen.getRed(), expected.getRed(), 3) << spot.toString();
                EXPECT_NEAR (seen.getGreen(), expected.getGreen(), 3) << spot.toString();
                EXPECT_NEAR (seen.getBlue(), expected.getBlue(), 3) << spot.toString();
            }

            // The logo and the cog are drawn in the theme's icon colour.
            const auto iconColour = juce::Colour (mode == 0 ? 0xff70798au : 0xffe4e4ebu);
            const auto scaled = [&] (juce::Rectangle<int> r) {
                return juce::Rectangle<int> (px (r.getX()), px (r.getY()), px (r.getWidth()), px (r.getHeight()));
            };
            const auto area = [factor] (int logicalPixels) { return (int) (logicalPixels * factor * factor); };

            EXPECT_GT (countNear (picture, scaled ({ 305, 5, 84, 22 }), iconColour, 12), area (60)) << "logo";
            EXPECT_GT (countNear (picture, scaled ({ 268, 5, 22, 22 }), iconColour, 12), area (40)) << "cog";

            // The pad's ball sits at the centre of the pad for the default Tone and Depth.
            const auto padCentre = picture.getPixelAt (px (200), px (231));
            const auto padBackground = art.getPixelAt (2 * 200, 2 * 231);
            EXPECT_NE (padCentre.getARGB(), padBackground.getARGB()) << "the ball is drawn over the artwork";
        }
}

TEST_F (ProductViewTest, DraggingTheDryWetSliderLowersMixInOneGesture)
{
    open (1.0);
    using ProductParameterIndices::mixIndex;
    ASSERT_EQ (parameter (mixIndex).getValue(), 1.0f) << "fully wet by default";
    ProcessorHostRecorder host;
    processor->addListener (&host);

    // From the thumb at the track's right end to the left.
    const auto& knob = view().getMixKnob();
    const juce::Point<float> thumb ((float) knob.getRight() - 45.0f, (float) knob.getBounds().getCentreY());
    press (thumb);
    dragTo (thumb.translated (-20.0f, 0.0f));
    dragTo (thumb.translated (-60.0f, 0.0f));
    release (thumb.translated (-60.0f, 0.0f));
    processor->removeListener (&host);

    EXPECT_LT (parameter (mixIndex).getValue(), 0.9f);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
}
