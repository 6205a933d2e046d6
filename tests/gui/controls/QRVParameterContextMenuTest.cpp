/*
 * Drives the parameter context menu without opening a real popup: a scripted runner records the
 * items and answers with a chosen id, and the tests then look at the session's lock entry, the
 * parameter, the host recorder or the matrix state. The processor is created on a freshly reset
 * product folder and the control is bound to the tone parameter before a menu is used. Most tests
 * go through show with a hand-made right click, while the matrix test calls perform directly. The
 * runner is set through a static function and outlives the menu object, so the script takes it out
 * again when its scope ends.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/ProductParameterIds.h"
#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVModulationMatrixAnchor.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "foundation/services/QRVMessageListener.h"
#include "processor/modulation/QRVModMatrixState.h"
#include "processor/modulation/QRVModulationManager.h"
#include "parameters/QRVParameter.h"
#include "foundation/session/QRVSessionInfo.h"
#include "tests/support/ProcessorHostRecorder.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"

namespace
{
    using ProductParameterIndices::toneIndex;

    /** A parameter-bound component that counts the lock notifications it receives. */
    struct BoundControl : QRVComponent,
                          QRVParameterControlBase
    {
        explicit BoundControl (QRVProcessorInterface* p) : QRVComponent (p), QRVParameterControlBase (p) {}

        // Left empty because these tests read the parameter, the session and the matrix, not
        // anything the control displays.
        void updateValue (float, float) override {}
        void updateLockState() override { ++lockMessages; }

        int lockMessages = 0;
    };

    /** The items of a menu as "text|---|text", with the chosen id returned to the control. */
    struct ScriptedContextMenu
    {
        // The runner captures this, so the object must stay alive and in place while it is
        // installed. A choice of 0 is what JUCE returns for a menu that was dismissed.
        explicit ScriptedContextMenu (int choice)
        {
            QRVParameterContextMenu::setMenuRunner ([this, choice] (const juce::PopupMenu& menu,
                                                                    juce::Component& target) {
                juce::StringArray items;
                // Items are written as id, space and text, so "3 Lock" checks the id and the
                // wording together.
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    items.add (it.getItem().isSeparator ? juce::String ("---")
                                                        : juce::String (it.getItem().itemID) + " " + it.getItem().text);
                shown = items.joinIntoString ("|");
                // Copied while the menu is running, because the target is a temporary child that
                // is expected to be gone afterwards.
                targetBounds = target.getBounds();
                return choice;
            });
        }

        // An empty function takes the runner out; otherwise it would keep a pointer to this
        // destroyed object.
        ~ScriptedContextMenu() { QRVParameterContextMenu::setMenuRunner ({}); }

        juce::String shown;
        juce::Rectangle<int> targetBounds;
    };

    // Builds a plain right click with no movement: the position and the mouse-down position are
    // the same and the drag flag is false. The position is in the component's own coordinates,
    // since the component is passed as both the event component and the originator.
    juce::MouseEvent rightClickAt (juce::Component& component, juce::Point<float> position)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return { source,
                 position,
                 juce::ModifierKeys::rightButtonModifier,
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &component,
                 &component,
                 juce::Time::getCurrentTime(),
                 position,
                 juce::Time::getCurrentTime(),
                 1,
                 false };
    }

    struct ContextMenuCase
    {
        const char* name;
        bool lockable;
        bool lockedBefore;
        const char* items;
    };

    class ParameterContextMenuContents : public ::testing::TestWithParam<ContextMenuCase>
    {};
}

// Without an available modulation matrix there is no matrix item and no separator; the lock item
// appears only on a lockable control and names the action it would take.
TEST_P (ParameterContextMenuContents, OffersResetAndTheLockItemOfTheControlKind)
{
    const auto& c = GetParam();
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    // The starting lock state is in the session before the control exists. PlainLocked relies on
    // it: a locked parameter on a control that is not lockable still gets no lock item.
    processor->getSessionInfo()->setParameterLocked (ProductParameterIds[toneIndex], c.lockedBefore);

    BoundControl control (processor.get());
    control.setBounds (0, 0, 80, 20);
    control.bindToParameter (toneIndex);
    control.setParameterLockable (c.lockable);

    ScriptedContextMenu script (0);
    QRVParameterContextMenu menu (control);
    menu.show (control, rightClickAt (control, { 12.0f, 7.0f }));

    EXPECT_EQ (script.shown, juce::String (c.items));
    // The target is an empty rectangle at the click point, so the menu opens at the pointer and
    // not at the edge of the 80 by 20 control.
    EXPECT_EQ (script.targetBounds, juce::Rectangle<int> (12, 7, 0, 0));
    EXPECT_EQ (control.getNumChildComponents(), 0) << "the placeholder goes when the menu closes";
    EXPECT_EQ (processor->getSessionInfo()->isParameterLocked (ProductParameterIds[toneIndex]), c.lockedBefore)
        << "dismissing changes nothing";
}

// The lock item keeps id 3 in both states and only its text changes. Whether it appears depends on
// lockable alone, not on the current lock state.
const ContextMenuCase contextMenuCases[] {
    { "PlainControl", false, false, "2 Reset" },
    { "PlainLocked", false, true, "2 Reset" },
    { "LockableUnlocked", true, false, "2 Reset|3 Lock" },
    { "LockableLocked", true, true, "2 Reset|3 Unlock" },
};

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (ControlKinds,
                          ParameterContextMenuContents,
                          ::testing::ValuesIn (contextMenuCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Lock and unlock write the session's lock entry, tell the parameter's listeners, and travel with
// the host state; unlocking leaves the entry in place as false.
TEST (ParameterContextMenu, LockAndUnlockRoundTripThroughTheHostState)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    // The raw tree key is needed because isParameterLocked alone could not tell an entry that is
    // false from one that is absent.
    const auto key = QRVSessionInfo::getParameterLockKey (ProductParameterIds[toneIndex]);

    BoundControl control (processor.get());
    control.bindToParameter (toneIndex);
    control.setParameterLockable (true);

    // Opens a menu with its own script and returns the recorded items. The dispatch loop runs for
    // 20 ms first, so a lock notification that was posted has arrived before lockMessages is
    // checked.
    const auto choose = [&] (int id) {
        ScriptedContextMenu script (id);
        QRVParameterContextMenu (control).show (control, rightClickAt (control, {}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return script.shown;
    };

    // The items are recorded before the choice takes effect, so the call that locks still reads
    // "Lock".
    EXPECT_EQ (choose (QRVParameterContextMenu::toggleLock), "2 Reset|3 Lock");
    EXPECT_TRUE ((bool) processor->getSessionInfo()->tree.getProperty (key));
    EXPECT_EQ (control.lockMessages, 1);

    // Saved while the lock is on; the unlock that follows must not affect this block.
    juce::MemoryBlock locked;
    processor->getStateInformation (locked);

    EXPECT_EQ (choose (QRVParameterContextMenu::toggleLock), "2 Reset|3 Unlock");
    // A missing property would also convert to false, so its presence is checked first.
    ASSERT_TRUE (processor->getSessionInfo()->tree.hasProperty (key));
    EXPECT_FALSE ((bool) processor->getSessionInfo()->tree.getProperty (key));
    EXPECT_EQ (control.lockMessages, 2);

    // A second processor makes sure the lock comes from the saved block, as the first one is
    // unlocked by now.
    auto restored = createTarvexProcessor();
    restored->setStateInformation (locked.getData(), (int) locked.getSize());
    EXPECT_TRUE (restored->getSessionInfo()->isParameterLocked (ProductParameterIds[toneIndex]));
}

// Reset moves the parameter to its default through setValue alone: the host hears nothing of it.
TEST (ParameterContextMenu, ResetReturnsToTheDefaultWithoutTellingTheHost)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    BoundControl control (processor.get());
    control.bindToParameter (toneIndex);
    auto* parameter = control.getBoundParameter();
    ASSERT_NE (parameter, nullptr);

    // Starts well away from the default, on the side that has room: a default of 0.3 gives 0.9,
    // one of 0.5 gives 0.1. Without this the final comparison could pass with no reset at all. It
    // runs before the recorder is attached, so it is not counted.
    parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
    ProcessorHostRecorder host;
    processor->addListener (&host);

    ScriptedContextMenu script (QRVParameterContextMenu::reset);
    QRVParameterContextMenu (control).show (control, rightClickAt (control, {}));
    // The recorder is declared after the processor and so destroyed before it; it must be detached
    // while both exist.
    processor->removeListener (&host);

    EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (host.begins, 0);
}

// "View In Mod Matrix": a knob container anchors the matrix itself; any other control sets the
// matrix target to its parameter at its own bounds. Both open the matrix.
TEST (ParameterContextMenu, ViewInModMatrixLetsAnAnchorPlaceTheMatrixAndOpensIt)
{
    // Differs from BoundControl only in the anchor base, which is what makes the menu leave the
    // placing to the control.
    struct AnchoredControl : BoundControl,
                             QRVModulationMatrixAnchor
    {
        using BoundControl::BoundControl;
        void anchorMatrixToParameter() override { ++anchored; }
        int anchored = 0;
    };

    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    auto& matrix = processor->getModulationManager()->getModMatrixState();
    int opened = 0;
    QRVMessageListener bus (processor.get());
    bus.handler = [&opened] (const QRVMessage*) { ++opened; };
    // Subscribed before the first perform so that no message is missed. The counts are read
    // without running the message loop, so delivery has to be immediate.
    bus.subscribe ("OPEN_MOD_MATRIX");

    AnchoredControl container (processor.get());
    container.bindToParameter (toneIndex);
    QRVParameterContextMenu (container).perform (QRVParameterContextMenu::viewInModMatrix, container);
    EXPECT_EQ (container.anchored, 1);
    // Still -1 here, which shows that the later change to toneIndex comes from the plain control.
    EXPECT_EQ (matrix.matrixParameter, -1) << "the container placed the matrix itself";
    EXPECT_EQ (opened, 1);

    BoundControl readout (processor.get());
    readout.bindToParameter (toneIndex);
    QRVParameterContextMenu (readout).perform (QRVParameterContextMenu::viewInModMatrix, readout);
    EXPECT_EQ (matrix.matrixParameter, toneIndex);
    EXPECT_EQ (opened, 2);
}
