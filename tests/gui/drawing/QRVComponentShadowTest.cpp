/*
 * Checks a component that draws a shadow behind another one: where it sits, when it paints, and
 * when its renderer rebuilds the cached picture. The fixture attaches the shadow to a target that
 * has no parent yet, so each test decides when the pair joins a component tree. Nothing needs a
 * window: the tests paint into images, and those paints are also the moment at which a changed
 * theme mode or style reaches the cache.
 */
#include <gtest/gtest.h>

#include "gui/drawing/QRVComponentShadow.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/GuiSnapshots.h"

namespace
{
    /** A theme whose mode the test sets directly. */
    class FixedTheme : public QRVThemeManagerInterface
    {
    public:
        const QRVColourPair& getColours (int) override { return colours; }
        const QRVColourPair& getColoursFor (int, int) override { return colours; }
        const QRVColourPair& getColoursFor (int, int, int) override { return colours; }
        void setThemeMode (int newMode) override { mode = newMode; }
        int getThemeMode() override { return mode; }

        // Mode 1 leads the shadow to preset 10; a test writes 0 here to get the light preset.
        int mode = 1;
        QRVColourPair colours;
    };

    class ThemedProcessor : public FakeProcessorInterface
    {
    public:
        QRVThemeManagerInterface* getThemeManager() override { return &theme; }
        FixedTheme theme;
    };

    class ComponentShadowTest : public ::testing::Test
    {
    protected:
        ComponentShadowTest()
        {
            parent.setBounds (0, 0, 300, 200);
            parent.setVisible (true);
            target.setBounds (100, 60, 80, 40);
            // The target has no parent yet, so the shadow gets bounds but no parent: 20 pixels on
            // every side turn 100, 60, 80, 40 into 80, 40, 120, 80.
            shadow.setTarget (target);
        }

        // Painting the parent paints the shadow too and so updates its renderer; some tests call
        // this only for that and drop the image.
        juce::Image snapshot() { return parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f); }

        /** The alpha the shadow alone draws at a point of the parent. */
        int shadowAlphaAt (int x, int y)
        {
            juce::Image image (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
            juce::Graphics g (image);
            // Lets callers give points in the parent's coordinates: with the shadow at 80, 40 the
            // parent's 182, 102 is the shadow's own 102, 62. The target is not painted, so it
            // cannot cover the result.
            g.setOrigin (shadow.getPosition());
            shadow.paintEntireComponent (g, false);
            return image.getPixelAt (x, y).getAlpha();
        }

        // The order matters: the shadow takes the processor's address and follows the target, so
        // it is declared last and destroyed first.
        ThemedProcessor processor;
        juce::Component parent, other;
        juce::Component target;
        QRVComponentShadow shadow { &processor };
    };
}

TEST_F (ComponentShadowTest, FollowsTheTargetIntoItsParentDirectlyBehindItAndTracksItsBoundsAndVisibility)
{
    EXPECT_EQ (shadow.getParentComponent(), nullptr) << "a target without parent leaves its shadow without one";
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (80, 40, 120, 80));

    parent.addAndMakeVisible (other);
    parent.addAndMakeVisible (target);

    ASSERT_EQ (shadow.getParentComponent(), &parent);
    // Children are painted from index 0 upwards, so "directly behind" means exactly one index
    // lower.
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&target));
    EXPECT_TRUE (shadow.isVisible());

    target.setBounds (10, 20, 30, 40);
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (-10, 0, 70, 80));

    target.setVisible (false);
    EXPECT_FALSE (shadow.isVisible());
    target.setVisible (true);
    EXPECT_TRUE (shadow.isVisible());

    // The shadow never takes a click, not even in its margin.
    EXPECT_EQ (parent.getComponentAt (5, 5), &parent);
    // Both start as true, so a call that wrote nothing would fail the test.
    bool clicks = true, childClicks = true;
    shadow.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // The shadow has to change parents along with its target, without another setTarget().
    parent.removeChildComponent (&target);
    other.addAndMakeVisible (target);
    EXPECT_EQ (shadow.getParentComponent(), &other);
}

TEST_F (ComponentShadowTest, PaintsOnlyWhenSwitchedOnAndItsTargetIsEnabledWhereThatIsAsked)
{
    parent.addAndMakeVisible (target);
    const auto margin = shadow.getShadowMargin();
    const juce::Point<int> probe { target.getRight() + 2,
                                   target.getBottom() + 2 }; // below right: dark preset 10 falls there

    EXPECT_EQ (shadowAlphaAt (probe.x, probe.y), 0) << "a new shadow draws nothing";

    shadow.setDrawsShadow (true);
    EXPECT_GT (shadowAlphaAt (probe.x, probe.y), 0);
    // One pixel inside the shadow's own corner: 100 - 20 + 1 = 81 and 60 - 20 + 1 = 41, where the
    // shadow starts at 80, 40.
    EXPECT_EQ (shadowAlphaAt (target.getX() - margin + 1, target.getY() - margin + 1), 0)
        << "nothing reaches the margin's far corner";

    auto image = snapshot();
    GuiSnapshots::write (image, "component-shadow-dark");

    // Disabling an ancestor hides a shadow that asks for it.
    parent.setEnabled (false);
    // The target's own flag is still on; it counts as disabled because isEnabled() also asks the
    // ancestors. Without the option the shadow goes on drawing.
    EXPECT_GT (shadowAlphaAt (probe.x, probe.y), 0);
    shadow.setHideWhenTargetDisabled (true);
    EXPECT_EQ (shadowAlphaAt (probe.x, probe.y), 0);
    parent.setEnabled (true);
    EXPECT_GT (shadowAlphaAt (probe.x, probe.y), 0);
}

TEST_F (ComponentShadowTest, ThemeModeChoosesThePresetAndTheCacheIsRebuiltOnlyWhenThatChanges)
{
    parent.addAndMakeVisible (target);
    shadow.setDrawsShadow (true);
    // The count of this one renderer adds up over the whole test, so every expected value builds
    // on the steps before it.
    auto& renderer = shadow.getRenderer();

    for (int i = 0; i < 4; ++i)
        snapshot();

    EXPECT_EQ (renderer.getStyle(), 10);
    EXPECT_EQ (renderer.getRebuildCount(), 1);

    // The shadow is not told of the change and has to notice it at the next paint. The second
    // snapshot shows that an unchanged mode costs no further rebuild.
    processor.theme.mode = 0;
    snapshot();
    snapshot();
    EXPECT_EQ (renderer.getStyle(), 1);
    EXPECT_EQ (renderer.getRebuildCount(), 2);
    GuiSnapshots::write (snapshot(), "component-shadow-light");

    // Shows at the next paint because the mode is still 0.
    shadow.setLightStyle (5);
    snapshot();
    EXPECT_EQ (renderer.getStyle(), 5);
    EXPECT_EQ (renderer.getRebuildCount(), 3);

    // A custom outline marks the cache stale; the shadow then follows the outline.
    juce::Path pill;
    // The outline is given in the target's own coordinates, from 0, 0; a corner of 20, half the
    // height of 40, rounds the ends fully.
    pill.addRoundedRectangle (0.0f, 0.0f, (float) target.getWidth(), (float) target.getHeight(), 20.0f);
    shadow.setCustomOutline (pill);
    snapshot();
    EXPECT_EQ (renderer.getRebuildCount(), 4);

    // A resized target stretches the cached shadow until the next change.
    target.setSize (160, 80);
    snapshot();
    EXPECT_EQ (renderer.getRebuildCount(), 4);
    // The bounds follow at once although the cache does not: 160 + 2 * 20 = 200.
    EXPECT_EQ (shadow.getWidth(), 200);
}

TEST_F (ComponentShadowTest, AnOverrideRendererDrawsInsteadOfTheOwnOne)
{
    parent.addAndMakeVisible (target);
    shadow.setDrawsShadow (true);

    // A new renderer has no style and has built nothing, so preset 10 and the count of 1 must come
    // from the shadow's paint.
    QRVShadowRenderer shared;
    shadow.setRendererOverride (&shared);
    snapshot();

    EXPECT_EQ (shared.getRebuildCount(), 1);
    EXPECT_EQ (shared.getStyle(), 10);
}

TEST_F (ComponentShadowTest, LeavesTheParentWhenDeletedAndStopsFollowingAnEarlierTarget)
{
    parent.addAndMakeVisible (target);
    juce::Component second;
    second.setBounds (0, 0, 10, 10);

    {
        QRVComponentShadow temporary (&processor);
        temporary.setTarget (target);
        ASSERT_EQ (temporary.getParentComponent(), &parent);

        temporary.setTarget (second);
        target.setBounds (0, 0, 50, 50);
        // 0, 0, 10, 10 grown by 20 on every side; still following the earlier target would give a
        // size of 90 x 90.
        EXPECT_EQ (temporary.getBounds(), juce::Rectangle<int> (-20, -20, 50, 50))
            << "the earlier target no longer moves it";
    }

    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) >= 0, true);
    EXPECT_EQ (parent.getNumChildComponents(), 2) << "the deleted shadow left the parent";

    // Moving the earlier target after the shadow is gone must not reach it.
    target.setBounds (1, 1, 20, 20);
    SUCCEED();
}
