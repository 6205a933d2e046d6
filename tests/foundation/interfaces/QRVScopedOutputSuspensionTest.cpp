#include <gtest/gtest.h>

#include "foundation/interfaces/QRVScopedOutputSuspension.h"
#include "tests/support/FakeProcessorInterface.h"

namespace
{
    /** Records the processor's suspend and resume calls in order: 'S' and 'R'. */
    class CallRecordingProcessor final : public FakeProcessorInterface
    {
    public:
        void fadeOutAndSuspend() override { calls += "S"; }
        void fadeInAndResume() override { calls += "R"; }

        juce::String calls;
    };
}

TEST (ScopedOutputSuspension, SuspendsWhenMadeAndResumesOnceWhenItGoes)
{
    CallRecordingProcessor processor;

    {
        const QRVScopedOutputSuspension outer { processor };
        EXPECT_EQ (processor.calls, "S");

        {
            const QRVScopedOutputSuspension inner { processor };
            EXPECT_EQ (processor.calls, "SS");
        }

        // The inner hold's end is its own: the outer one still holds until its scope ends.
        EXPECT_EQ (processor.calls, "SSR");
    }

    EXPECT_EQ (processor.calls, "SSRR");
}
