#include <gtest/gtest.h>

#include "gui/editor/QRVEditorBase.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"

// Built a second time with AddressSanitizer (label "sanitized"), whose leak check then fails the run
// when opening and closing the editor leaves anything behind.
TEST (EditorLifecycleTest, OpeningAndClosingTheEditorFiftyTimesLeavesNothingBehind)
{
    QuietXErrors::install();
    LogFileLines::resetProductFolder();

    TarvexAudioProcessor processor;

    // Software rendering: JUCE 7.0.5's OpenGL attachment on Linux and Mesa's driver keep memory of
    // every context they make (an XVisualInfo and the drawable's buffers), which is not ours to free.
    processor.getGlobalInfo()->setProperty ("ENABLE_OPEN_GL", false);

    for (int i = 0; i < 50; ++i)
    {
        // As a host asks for it, so the processor knows its active editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());

        // As a host shows it: on the desktop, painted, with a bus message on the way.
        editor->addToDesktop (0);
        editor->setVisible (true);
        processor.getMessageManager()->postMessage ("THEME_CHANGED");
        TestEnvironment::pumpMessagesFor (5);

        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        EXPECT_EQ (QRVEditorBase::getLookAndFeelShareCount(), 0) << "round " << i;
    }

    TestEnvironment::pumpMessagesFor (20);
}
