/*
 * Opens the plug-in editor from a real processor and checks its size, stored scale, OpenGL use,
 * painting, shared look and feel, tooltips and screenshots. Tests on the fixture write a setting
 * through the processor's global info, then open the editor or, with one already open, post a
 * message that tells it to read the setting again. Results are checked straight after the post,
 * with no message loop run between, so the tests depend on delivery inside postMessage. A few
 * plain tests call the scale, OpenGL probe and start watch code without an editor. Log lines, the
 * desktop's default look and feel and the settings outlive a single editor, which is why several
 * tests take a count first or close editors in a set order.
 */
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <iostream>

#include "gui/editor/QRVEditorScale.h"
#include "product/editor/QRVMainView.h"
#include "gui/editor/QRVOpenGLStartWatch.h"
#include "product/editor/QRVTarvexCompressorView.h"
#include "product/editor/TarvexAudioProcessorEditor.h"
#include "gui/styles/QRVLookAndFeel.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "notices/QRVIssueNotification.h"
#include "notices/QRVIssueYesNo.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "foundation/platform/QRVPlatformOpenGL.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/RecordingDesktopShell.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHostOpenGLAnswer.h"

namespace
{
    using GuiTestCommon::scaleKey;
    const juce::Identifier openGLKey { "ENABLE_OPEN_GL" };

    // Owns one processor and the editor made from it. SetUp leaves the editor closed, so that a
    // test can store settings first and see how opening treats them.
    class EditorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            QuietXErrors::install();
            LogFileLines::resetProductFolder();
            processor = std::make_unique<TarvexAudioProcessor>();
            // With no stored factor left over, a 1.0 found after opening can only have been
            // written by the opening itself.
            settings().getTree().removeProperty (scaleKey, nullptr);
        }

        void TearDown() override
        {
            // JUCE requires an editor to be deleted before the processor it belongs to, so this
            // order must stay.
            editor.reset();
            processor.reset();
        }

        QRVGlobalInfoInterface& settings() { return *processor->getGlobalInfo(); }

        TarvexAudioProcessorEditor& open()
        {
            // createEditor runs before reset deletes the previous editor, so a second call would
            // briefly have two alive. Tests that reopen call editor.reset() first.
            editor.reset (dynamic_cast<TarvexAudioProcessorEditor*> (processor->createEditor()));
            EXPECT_NE (editor, nullptr);
            return *editor;
        }

        /** Opens the editor with ENABLE_OPEN_GL on and shows it on the desktop. */
        TarvexAudioProcessorEditor& openShownWithOpenGL()
        {
            // The setting has to be in place before the editor is made. Going on the desktop then
            // gives the editor a peer, which the tests read through getPeer(); they take it off
            // the desktop again themselves.
            settings().setProperty (openGLKey, true);
            auto& e = open();
            e.addToDesktop (0);
            e.setVisible (true);
            return e;
        }

        // The cast also parses text, so a factor stored as "1.25" compares equal to 1.25 whether
        // or not the editor rewrote it as a number.
        double storedScale() { return (double) settings().getProperty (scaleKey, {}); }

        /** The largest factor whose editor fits 99 % of the display the editor opens on. */
        static std::optional<juce::Rectangle<int>> mainUserArea()
        {
            // The user area leaves out task bars and docks. Without a primary display the result
            // is empty, and the tests that depend on the display's size skip themselves.
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                return display->userArea;
            return std::nullopt;
        }

        // Declared before the editor, so that it is also destroyed after it should the fixture go
        // away with an editor still open.
        std::unique_ptr<TarvexAudioProcessor> processor;
        std::unique_ptr<TarvexAudioProcessorEditor> editor;
    };
}

TEST_F (EditorTest, FirstOpenWithoutSettingsStoresOneAndOpensAtTheLogicalSize)
{
    auto& e = open();

    EXPECT_EQ (e.getBounds().getWidth(), 400);
    EXPECT_EQ (e.getHeight(), 432);
    EXPECT_EQ (storedScale(), 1.0);
    // The main view keeps its logical 400 x 432 bounds at every scale; only its transform changes,
    // and at factor 1 that is the identity.
    EXPECT_EQ (e.getMainView().getBounds(), juce::Rectangle<int> (0, 0, 400, 432));
    EXPECT_TRUE (e.getMainView().getTransform().isIdentity());
    EXPECT_EQ (e.getMainView().getProductView().getBounds(), juce::Rectangle<int> (0, 0, 400, 432));
    EXPECT_EQ (processor->getThemeManager()->getThemeMode(), 1) << "the main view switches the theme to dark";
    EXPECT_TRUE (e.isOpaque());
}

TEST_F (EditorTest, StoredScaleFactorsOpenTheirSizeAndDamagedOnesOpenAtOne)
{
    // The largest case opens at 800 x 864. An editor may take 99 % of the display, and 0.99 x 810
    // = 801.9 and 0.99 x 875 = 866.25 just hold it; on a smaller display 2.0 would be reduced and
    // the case would fail.
    const auto area = mainUserArea();
    if (! area.has_value() || area->getWidth() < 810 || area->getHeight() < 875)
        GTEST_SKIP() << "needs a display of at least 810 x 875";

    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        juce::var stored;
        int width, height;
        // What the settings hold after opening: a usable factor stays, while a damaged one is
        // replaced by 1.0 and so does not come back at the next opening.
        double storedAfter;
    };
    // clang-format off
    const Case cases[] = {
        { "1.0", 1.0, 400, 432, 1.0 },
        { "1.5", 1.5, 600, 648, 1.5 },
        { "2.0", 2.0, 800, 864, 2.0 },
        { "0.5", 0.5, 200, 216, 0.5 },
        { "text 1.25", "1.25", 500, 540, 1.25 }, // as read back from the settings file
        { "0.1", 0.1, 400, 432, 1.0 },
        { "5", 5.0, 400, 432, 1.0 },
        { "negative", -2.0, 400, 432, 1.0 },
        { "zero", 0, 400, 432, 1.0 },
        { "NaN", nan, 400, 432, 1.0 },
        { "infinity", inf, 400, 432, 1.0 },
        { "text", "large", 400, 432, 1.0 },
        { "empty text", "", 400, 432, 1.0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The old editor goes before the property changes, so the new factor can take effect only
        // through the next opening.
        editor.reset();
        settings().getTree().setProperty (scaleKey, c.stored, nullptr);

        auto& e = open();
        EXPECT_EQ (e.getWidth(), c.width) << c.name;
        EXPECT_EQ (e.getHeight(), c.height) << c.name;
        EXPECT_EQ (storedScale(), c.storedAfter) << c.name;

        const auto scale = (float) c.width / 400.0f;
        // No shear, and below the same factor as the width: 600 / 400 gives 1.5. The view's own
        // width stays 400, so its layout never sees the scale.
        EXPECT_EQ (e.getMainView().getTransform().mat01, 0.0f) << c.name;
        EXPECT_FLOAT_EQ (e.getMainView().getTransform().mat00, scale) << c.name;
        EXPECT_EQ (e.getMainView().getWidth(), 400) << c.name;
    }
}

TEST (EditorScaleTest, SnappingPicksTheNearestFittingStepAndTheSmallerOfTwoEquallyNear)
{
    using QRVEditorScale::snapToUserArea;
    // Height is the tighter limit here: the width alone would allow 0.99 x 1280 / 400 = 3.168.
    const juce::Rectangle<int> wide { 0, 0, 1280, 600 };

    struct Case
    {
        double requested;
        // Empty means no display limit, so only the steps themselves bound the result: 3.0 comes
        // down to 2.0 and 0.1 goes up to 0.5.
        std::optional<juce::Rectangle<int>> area;
        // 1.625 lies midway between 1.5 and 1.75 and must give the smaller. An area 202 wide
        // allows only 0.99 x 202 / 400 = 0.49995, just under the lowest step, which is returned
        // all the same.
        double expected;
    };
    // clang-format off
    const Case cases[] = {
        { 1.625, std::nullopt, 1.5 },
        { 1.5, wide, 1.25 }, // 0.99 x 600 / 432 = 1.375
        { 1.0, wide, 1.0 },
        { 3.0, std::nullopt, 2.0 },
        { 0.1, std::nullopt, 0.5 },
        { 1.5, juce::Rectangle<int> (0, 0, 202, 900), 0.5 }, // not even 0.5 fits
        { 1.2, juce::Rectangle<int> (0, 0, 1920, 1080), 1.25 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (snapToUserArea (c.requested, c.area, 400, 432), c.expected) << c.requested;

    // An empty value is unusable, and 4.0 is the last usable one. Stored factors pass a check like
    // this before any snapping, which is why a stored 0.1 opens at 1.0 although snapping alone
    // would turn it into 0.5.
    EXPECT_FALSE (QRVEditorScale::isUsable ({}));
    EXPECT_TRUE (QRVEditorScale::isUsable (4.0));
    EXPECT_FALSE (QRVEditorScale::isUsable (4.0001));
}

TEST_F (EditorTest, ConstrainerKeepsTheAspectRatioWithinHalfToFourTimesTheLogicalSize)
{
    auto& e = open();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are the logical 400 x 432 times 0.5 and times 4.
    EXPECT_EQ (constrainer->getMinimumWidth(), 200);
    EXPECT_EQ (constrainer->getMinimumHeight(), 216);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1600);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1728);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 400.0 / 432.0, 1.0e-9);

    struct Case
    {
        int width, height;
    };
    // Below the minimum, above the maximum, exactly on the ratio, too wide, too tall, exactly at
    // the maximum, and empty.
    const Case requests[] = { { 100, 100 }, { 5000, 5000 }, { 800, 864 }, { 800, 500 },
                              { 300, 900 }, { 1600, 1728 }, { 0, 0 } };

    for (const auto& r : requests)
    {
        // As the corner resizer drags the bottom-right corner.
        constrainer->setBoundsForComponent (&e, { 0, 0, r.width, r.height }, false, false, true, true);

        EXPECT_GE (e.getWidth(), 200) << r.width << " x " << r.height;
        EXPECT_LE (e.getWidth(), 1600) << r.width << " x " << r.height;
        EXPECT_GE (e.getHeight(), 216) << r.width << " x " << r.height;
        EXPECT_LE (e.getHeight(), 1728) << r.width << " x " << r.height;
        // Whole pixels cannot always hold the ratio exactly. At the smallest size one pixel of
        // height matters most: 200 / 217 is about 0.0043 off 400 / 432, well inside the tolerance.
        EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), 400.0 / 432.0, 0.01) << r.width << " x " << r.height;
        // Dragging stores the plain quotient of the width, not the nearest step, so any factor
        // from 0.5 to 4 can end up in the settings.
        EXPECT_DOUBLE_EQ (storedScale(), e.getWidth() / 400.0) << r.width << " x " << r.height;
        EXPECT_FLOAT_EQ (e.getMainView().getTransform().mat00, (float) e.getWidth() / 400.0f);
    }

    // Sets a known size and factor of 2.0, so that the 500 x 540 expected below can come only from
    // the message.
    constrainer->setBoundsForComponent (&e, { 0, 0, 800, 864 }, false, false, true, true);
    EXPECT_EQ (e.getBounds().getWidth(), 800);
    EXPECT_EQ (storedScale(), 2.0);

    // The settings menu's resize: write the factor, then announce it.
    settings().setProperty (scaleKey, 1.25);
    // Writing the property is one step and announcing it the other; the new size is expected as
    // soon as this call returns.
    processor->getMessageManager()->postMessage ("EDITOR_SCALE_FACTOR_CHANGED");
    EXPECT_EQ (e.getWidth(), 500);
    EXPECT_EQ (e.getHeight(), 540);
}

// Runs under its own display of 1280 x 600 (see tests/CMakeLists.txt); skipped on any other.
TEST_F (EditorTest, SmallScreenShrinksTheEditorToTheLargestFittingStep)
{
    const auto area = mainUserArea();
    if (! area.has_value() || area->getWidth() != 1280 || area->getHeight() != 600)
        GTEST_SKIP() << "needs a display of 1280 x 600";

    settings().setProperty (scaleKey, 1.5);
    auto& e = open();

    // The stored 1.5 would need 648 rows, but 0.99 x 600 leaves 594. The step 1.25 needs 540 and
    // fits, and it also replaces the stored value.
    EXPECT_EQ (e.getWidth(), 500);
    EXPECT_EQ (e.getHeight(), 540);
    EXPECT_EQ (storedScale(), 1.25);
}

TEST_F (EditorTest, ClosingTheEditorDropsQueuedQuestionsAndKeepsOtherNotices)
{
    auto* issues = processor->getActionableIssueManager();
    // The test keeps its own shared pointer to each issue, so it can still ask for them by
    // identity once the manager has let go of one.
    const auto question = std::make_shared<QRVIssues::YesNo> (
        processor.get(),
        "Error Loading Preset",
        "",
        "",
        [] {},
        nullptr,
        "Yes",
        "No",
        QRVIssues::WarningIcon);
    const auto notice =
        std::make_shared<QRVIssues::Notification> (processor.get(), QRVIssues::BellIcon, "Update Required", "", "");
    open();
    issues->addIssue (question, true, true);
    issues->addIssue (notice, true, true);
    // Both must be queued before the editor closes; otherwise the check that the question is gone
    // would pass without anything having been dropped.
    ASSERT_EQ (issues->getNumIssues(), 2);

    editor.reset();

    EXPECT_FALSE (issues->containsIssue (question));
    EXPECT_TRUE (issues->containsIssue (notice));
}

namespace
{
    /** Runs a query on the context's render thread and waits for it: the name of the renderer
        (Mesa's software renderer under Xvfb), or empty when the context never ran. */
    juce::String rendererName (juce::OpenGLContext& context)
    {
        // Set on the render thread after the name is written and read here before the name is
        // used, so the atomic also orders access to the string.
        std::atomic<bool> ran { false };
        juce::String name;

        context.executeOnGLThread (
            [&] (juce::OpenGLContext&) {
                // glGetString returns null when no context is current or the call fails; the name
                // then stays empty.
                if (const auto* text = juce::gl::glGetString (juce::gl::GL_RENDERER))
                    name = reinterpret_cast<const char*> (text);

                ran = true;
            },
            false);

        // The query was queued without blocking, so the message loop keeps running while the
        // render thread starts up and gets to it.
        TestEnvironment::pumpMessagesUntil ([&] { return ran.load(); }, 10000);
        return ran ? name : juce::String();
    }
}

TEST_F (EditorTest, OpenGLAttachesDetachesAndReattachesWithoutReopening)
{
    // Xvfb's Mesa draws with a software rasteriser, where the editor keeps to the software
    // renderer: the host's answer makes the display count as a GPU's.
    const TestHostOpenGLAnswer::Scoped gpu ("hardware");
    auto& e = openShownWithOpenGL();

    auto& context = e.getOpenGLContext();
    EXPECT_TRUE (context.isAttached());
    EXPECT_EQ (context.getTargetComponent(), &e);
    EXPECT_EQ (e.getPeer()->getCurrentRenderingEngine(), 0);

    // Being attached does not show that a context was ever created. A query answered on the render
    // thread does.
    const auto renderer = rendererName (context);
    EXPECT_TRUE (renderer.isNotEmpty()) << "Mesa made no working context";
    std::cout << "OpenGL renderer: " << renderer << std::endl;

    settings().setProperty (openGLKey, false);
    processor->getMessageManager()->postMessage ("ENABLE_OPEN_GL_CHANGED");
    // The same editor object drops its context and takes it back below, without being closed.
    EXPECT_FALSE (context.isAttached());
    EXPECT_EQ (context.getTargetComponent(), nullptr);

    settings().setProperty (openGLKey, true);
    processor->getMessageManager()->postMessage ("ENABLE_OPEN_GL_CHANGED");
    EXPECT_TRUE (context.isAttached());
    EXPECT_TRUE (rendererName (context).isNotEmpty()) << "the context works again after re-attaching";

    GuiSnapshots::write (e.createComponentSnapshot (e.getLocalBounds()), "editor-opengl");
    e.removeFromDesktop();
}

TEST_F (EditorTest, OpenGLStaysDetachedWhereTheDisplayHasNoContextOrOnlyASoftwareRasteriser)
{
    // This display's own answer (Mesa's llvmpipe under Xvfb), and the two a host can force.
    // (On a display with a GPU, the display's own answer attaches: that case is left out there.)
    const auto own = QRVPlatformOpenGL::probeDisplay();

    // A null answer leaves the display's own verdict in force, and the reason is text that must
    // appear in the logged line.
    struct Case
    {
        const char* answer;
        const char* reason;
    };
    const Case cases[] = {
        { nullptr,
          own.support == QRVPlatformOpenGL::Support::softwareRasteriser ? "software rasteriser ("
                                                                        : "no OpenGL context can be used" },
        { "software", "the OpenGL renderer is a software rasteriser (forced software rasteriser)" },
        { "unavailable", "no OpenGL context can be used: the test host says no context can be made" },
    };

    for (const auto& c : cases)
    {
        if (c.answer == nullptr && own.support == QRVPlatformOpenGL::Support::hardware)
            continue;

        SCOPED_TRACE (c.answer != nullptr ? c.answer : "the display's own");
        const TestHostOpenGLAnswer::Scoped answer (c.answer);
        const auto fallbackLines = [] {
            juce::StringArray found;

            for (const auto& line : LogFileLines::read())
                if (line.contains ("OpenGL is on, but the editor draws with JUCE's software renderer: "))
                    found.add (line);

            return found;
        };
        // The log keeps the lines of the earlier cases, so only the growth during this case
        // counts.
        const auto linesBefore = fallbackLines().size();
        auto& e = openShownWithOpenGL();

        auto& context = e.getOpenGLContext();
        EXPECT_FALSE (context.isAttached());
        EXPECT_EQ (e.getPeer()->getCurrentRenderingEngine(), 0);

        // Switching the setting off and on again changes nothing, and the setting stays the user's.
        for (const bool enabled : { false, true })
        {
            // Neither value may attach the context or be overwritten by the editor. The final line
            // count also shows that switching back on logs no second line.
            settings().setProperty (openGLKey, enabled);
            processor->getMessageManager()->postMessage ("ENABLE_OPEN_GL_CHANGED");
            EXPECT_FALSE (context.isAttached());
            EXPECT_EQ ((bool) settings().getProperty (openGLKey, {}), enabled);
        }

        e.removeFromDesktop();
        // Closed before the log is read again, so that a line written while closing would be
        // counted too.
        editor.reset();

        const auto lines = fallbackLines();
        EXPECT_EQ (lines.size(), linesBefore + 1) << "one line per editor";
        EXPECT_TRUE (lines[lines.size() - 1].contains (c.reason)) << lines[lines.size() - 1];
    }
}

TEST (OpenGLProbeTest, SoftwareRasterisersAreKnownByTheirRendererNames)
{
    // The names rule out loose matching: some hardware renderers also mention LLVM or Mesa, so
    // neither word alone may mark a software rasteriser. An empty name does not count as one
    // either.
    struct Case
    {
        const char* renderer;
        bool software;
    };
    // clang-format off
    const Case cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "softpipe", true },
        { "Mesa DRI swrast", true },
        { "Software Rasterizer", true },
        { "GDI Generic", true },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
        { "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false },
        { "SVGA3D; build: RELEASE;  LLVM;", false },
        { "", false },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (QRVPlatformOpenGL::isSoftwareRasteriser (c.renderer), c.software) << c.renderer;
}

TEST (OpenGLProbeTest, TheDisplayGivesAContextAndNamesItsRenderer)
{
    QuietXErrors::install();
    const auto result = QRVPlatformOpenGL::probeDisplay();
    std::cout << "OpenGL probe: renderer \"" << result.renderer << "\", " << result.reason << std::endl;

    // Passes with a software rasteriser as well as with a GPU; only a display that gives no
    // context at all fails.
    EXPECT_NE (result.support, QRVPlatformOpenGL::Support::unavailable)
        << "Mesa made no working context: " << result.reason;
    EXPECT_TRUE (result.renderer.isNotEmpty());
    EXPECT_EQ (result.support == QRVPlatformOpenGL::Support::softwareRasteriser,
               QRVPlatformOpenGL::isSoftwareRasteriser (result.renderer));
}

TEST (OpenGLStartWatchTest, ReportsAContextThatDoesNotStartOnlyAfterHalfASecondOfShowing)
{
    QuietXErrors::install();

    // Attach and show are varied separately, because a context that is not running may be reported
    // only once its component is showing.
    struct Case
    {
        const char* name;
        bool attach, show;
        bool reported;
    };
    const Case cases[] = {
        { "a working context", true, true, false },
        { "no context, shown", false, true, true },
        { "no context, never shown", false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component target;
        target.setSize (120, 80);
        target.setOpaque (true);
        target.addToDesktop (0);
        target.setVisible (c.show);

        juce::OpenGLContext context;
        int reports = 0;
        QRVOpenGLStartWatch watch (context, target, [&] { ++reports; });

        if (c.attach)
            context.attachTo (target);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        watch.start();
        // Ends early on a report or a start. The component that is never shown brings neither, so
        // that case waits the full 3 s and proves the silence.
        TestEnvironment::pumpMessagesUntil ([&] { return reports > 0 || watch.hasStarted(); }, 3000);
        const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
        // Leaves time for a second report, or for a late one after a successful start, before the
        // count is checked.
        TestEnvironment::pumpMessagesFor (200);

        EXPECT_EQ (reports, c.reported ? 1 : 0);
        EXPECT_EQ (watch.hasStarted(), c.attach);

        if (c.reported)
        {
            // The 50 ms allowance keeps small differences between the timer and the clock from
            // failing the test.
            EXPECT_GE (waited, QRVOpenGLStartWatch::limitMilliseconds - 50.0);
        }

        // The watch stops before the context it observes is detached, and the context is detached
        // while the target still has its window.
        watch.stop();
        context.detach();
        target.removeFromDesktop();
    }
}

TEST_F (EditorTest, SoftwareRenderingNeedsNoContextAndThemeChangesRepaintTheBackground)
{
    settings().setProperty (openGLKey, false);
    auto& e = open();
    e.addToDesktop (0);

    EXPECT_FALSE (e.getOpenGLContext().isAttached());
    EXPECT_EQ (e.getPeer()->getCurrentRenderingEngine(), 0);

    // The product view's picture covers the whole editor: set it aside to see the editor's own fill.
    e.getMainView().setVisible (false);
    auto picture = e.createComponentSnapshot (e.getLocalBounds());
    GuiSnapshots::write (picture, "editor-dark");
    EXPECT_EQ (picture.getPixelAt (5, 5).getARGB(), 0xff272c33u);

    // The picture taken next comes from a fresh paint, so the new colour shows that the editor's
    // fill follows the theme mode.
    processor->getThemeManager()->setThemeMode (0);
    picture = e.createComponentSnapshot (e.getLocalBounds());
    GuiSnapshots::write (picture, "editor-light");
    EXPECT_EQ (picture.getPixelAt (5, 5).getARGB(), 0xff70798au);
    e.removeFromDesktop();
}

TEST_F (EditorTest, EveryPixelIsPaintedOverWhateverLayBeneath)
{
    // The editor fills only what its scaled content leaves uncovered: painted over black and over
    // white, each picture must come out the same, at sizes whose content ends on a pixel's edge or
    // inside a pixel, and at device scales below and above one.
    auto& e = open();

    // The last two sizes are off the 400 : 432 ratio. A factor taken from the width 523 is 1.3075,
    // which makes 432 logical rows 564.84 pixels high: the content ends inside a row and leaves
    // the rest of the 567 to the editor's fill.
    for (const auto& [width, height] : { std::pair { 400, 432 }, { 800, 864 }, { 523, 567 }, { 611, 655 } })
    {
        e.setSize (width, height);

        for (const auto scale : { 1.0f, 0.5f, 1.5f })
        {
            // Paints the editor with all its children over an opaque colour. Any pixel left bare
            // or translucent lets that colour through and so differs between the two pictures.
            const auto paintOver = [&] (juce::Colour beneath) {
                juce::Image image (juce::Image::ARGB,
                                   juce::roundToInt ((float) width * scale),
                                   juce::roundToInt ((float) height * scale),
                                   false);
                juce::Graphics g (image);
                g.fillAll (beneath);
                g.addTransform (juce::AffineTransform::scale (scale));
                e.paintEntireComponent (g, false);
                return image;
            };

            const auto overBlack = paintOver (juce::Colours::black), overWhite = paintOver (juce::Colours::white);
            int differences = 0;

            for (int y = 0; y < overBlack.getHeight(); ++y)
                for (int x = 0; x < overBlack.getWidth(); ++x)
                    differences += overBlack.getPixelAt (x, y) != overWhite.getPixelAt (x, y) ? 1 : 0;

            EXPECT_EQ (differences, 0) << width << " x " << height << " at " << scale;
        }
    }

    GuiSnapshots::write (e.createComponentSnapshot (e.getLocalBounds()), "editor-611x655");
}

TEST_F (EditorTest, EditorsOfOneLibraryShareOneLookAndFeelWhileAnyIsOpen)
{
    // The count is shared by the whole process, so this also requires that earlier tests closed
    // all their editors.
    EXPECT_EQ (QRVEditorBase::getLookAndFeelShareCount(), 0);

    auto& first = open();
    auto secondProcessor = std::make_unique<TarvexAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> second (secondProcessor->createEditor());
    auto* secondEditor = dynamic_cast<QRVEditorBase*> (second.get());
    ASSERT_NE (secondEditor, nullptr);

    EXPECT_EQ (&first.getSharedLookAndFeel(), &secondEditor->getSharedLookAndFeel());
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &first.getSharedLookAndFeel());
    // Opening the second editor hands the shared look and feel over to that editor's processor.
    EXPECT_EQ (first.getSharedLookAndFeel().getProcessorInterface(), secondProcessor.get())
        << "the last editor's processor";
    EXPECT_EQ (QRVEditorBase::getLookAndFeelShareCount(), 2);

    // Closes the first editor while the second is open: the shared object has to survive the one
    // that was there first.
    editor.reset();
    EXPECT_EQ (QRVEditorBase::getLookAndFeelShareCount(), 1);
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &secondEditor->getSharedLookAndFeel());

    // Again the editor goes before its processor. With the last share gone, the desktop's default
    // must no longer be the product's look and feel.
    second.reset();
    secondProcessor.reset();
    EXPECT_EQ (QRVEditorBase::getLookAndFeelShareCount(), 0);
    EXPECT_EQ (dynamic_cast<QRVLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorTest, TooltipsFollowTheirSwitchAndTheScreenshotIsTwiceTheEditorSize)
{
    auto& e = open();

    juce::Label tipped;
    // The label has a tip of its own, so the empty answer after switching off comes from the
    // switch.
    tipped.setTooltip ("Depth");
    EXPECT_TRUE (e.getTooltipWindow().areTooltipsEnabled());
    EXPECT_EQ (e.getTooltipWindow().getParentComponent(), &e);
    EXPECT_FALSE (e.getTooltipWindow().isOpaque());

    processor->getMessageManager()->postMessage ("ENABLE_TOOL_TIP_MENU", false);
    EXPECT_FALSE (e.getTooltipWindow().areTooltipsEnabled());
    EXPECT_TRUE (e.getTooltipWindow().getTipFor (tipped).isEmpty());
    processor->getMessageManager()->postMessage ("ENABLE_TOOL_TIP_MENU", true);
    EXPECT_TRUE (e.getTooltipWindow().areTooltipsEnabled());

    const auto folder = TestEnvironment::makeTempFolder ("screenshot");
    const auto file = e.writeScreenshot (folder);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFileName().startsWith ("Tarvex "));
    EXPECT_TRUE (file.hasFileExtension ("png"));

    const auto shot = juce::ImageFileFormat::loadFrom (file);
    // Twice the logical 400 x 432, since the editor opened at factor 1.
    EXPECT_EQ (shot.getWidth(), 800);
    EXPECT_EQ (shot.getHeight(), 864);
}

TEST_F (EditorTest, TheScreenshotMessageWritesToTheDesktopAndRevealsTheShotThroughTheDesktopShell)
{
    const auto desktopFolder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    // A test account may have no desktop folder yet, and the screenshot needs it to exist.
    ASSERT_TRUE (desktopFolder.createDirectory());
    open();
    // In place before the message is posted, so that the reveal request is recorded here and can
    // be checked.
    RecordingDesktopShell desktop;

    processor->getMessageManager()->postMessage ("TAKE_UI_SCREENSHOT");

    // Stops the test unless exactly one file was revealed, because the next line reads the first
    // entry.
    ASSERT_EQ (desktop.revealedFiles.size(), 1);
    const juce::File shot (desktop.revealedFiles[0]);
    EXPECT_EQ (shot.getParentDirectory(), desktopFolder);
    EXPECT_TRUE (shot.getFileName().startsWith ("Tarvex "));
    EXPECT_TRUE (shot.existsAsFile());
    EXPECT_TRUE (desktop.openedUrls.isEmpty());
    // The shot was written to the real desktop folder, so the test removes it itself.
    shot.deleteFile();
}
