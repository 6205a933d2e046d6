// A host may make its state calls under a lock of its own that its IComponentHandler takes again:
// Ardour 7.3 holds its plug-in lock around setState and setComponentState when it loads a preset,
// and its restartComponent takes that lock, so a call back from inside never returned. The built
// VST3 must not call the host from inside getState, setState or setComponentState on the thread
// that makes them; what the host is to learn there (the restored values, the latency of a restored
// factor) reaches it once the call has returned, and the host then reads the restored values.
// Where the plug-in runs its messages on a thread of its own, and where the host's thread is the
// plug-in's message thread too, as once the host has given an editor its run loop.

#include "BuiltPlugins.h"
#include "Vst3HostFrame.h"
#include "Vst3ComponentPair.h"
#include "tests/support/PollFor.h"
#include "tests/support/QuietXErrors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    using namespace Steinberg;

    constexpr int latencyAt2x = 31;
    constexpr double movedDepth = 0.8;

    enum class StateCall
    {
        restoreValues,   ///< getState, the values moved, then setState and setComponentState with the saved state
        restoreAnotherFactor ///< setState with the state at 2x, from 1x
    };

    enum class MessageThread
    {
        pluginsOwn, ///< no editor: the plug-in runs its messages on a thread of its own
        hosts       ///< an editor attached with the host's run loop: the host's thread runs them
    };

    struct StateCallCase
    {
        const char* name;
        StateCall call;
        MessageThread thread;
    };

    /** The host's IComponentHandler: records every call, and which of them came on the thread of a
        state call while that call lasted.
        Threading: called on any thread; the state call's thread is set by the host's thread. */
    class RecordingHandler : public Vst::IComponentHandler
    {
    public:
        struct Call
        {
            std::string what;
            int32 flags = 0;
            bool fromInsideAStateCall = false;
        };

        /** Runs the call as a state call of the host's: a call back on this thread meanwhile is
            one from inside it. */
        template <typename Function>
        void asStateCall (Function&& function)
        {
            stateCallThread.store (std::this_thread::get_id());
            function();
            stateCallThread.store (std::thread::id());
        }

        std::vector<Call> calls() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return recorded;
        }

        /** The flags of every restartComponent so far, or'ed together. */
        int32 restartFlags() const
        {
            int32 flags = 0;

            for (const auto& call : calls())
                flags |= call.flags;

            return flags;
        }

        tresult PLUGIN_API beginEdit (Vst::ParamID) override { return record ("beginEdit"); }
        tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return record ("performEdit"); }
        tresult PLUGIN_API endEdit (Vst::ParamID) override { return record ("endEdit"); }
        tresult PLUGIN_API restartComponent (int32 flags) override { return record ("restartComponent", flags); }

        tresult PLUGIN_API queryInterface (const TUID asked, void** object) override
        {
            record ("queryInterface");

            if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, Vst::IComponentHandler::iid))
            {
                *object = static_cast<Vst::IComponentHandler*> (this);
                return kResultOk;
            }

            *object = nullptr;
            return kNoInterface;
        }

        // Lives as long as the test; the plug-in's references change nothing.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        tresult record (const char* what, int32 flags = 0)
        {
            const auto inside = std::this_thread::get_id() == stateCallThread.load();
            const std::lock_guard<std::mutex> lock (mutex);
            recorded.push_back ({ what, flags, inside });
            return kResultOk;
        }

        std::atomic<std::thread::id> stateCallThread { std::thread::id() };
        mutable std::mutex mutex;
        std::vector<Call> recorded;
    };

    class Vst3StateCalls : public ::testing::TestWithParam<StateCallCase>
    {};

    /** The stream's bytes as a new stream, read from its start. */
    void copyInto (MemoryStream& from, MemoryStream& to, int oversamplingFactor = -1)
    {
        juce::MemoryBlock bytes (from.getData(), (size_t) from.getSize());

        if (oversamplingFactor >= 0)
        {
            EXPECT_GT (BuiltPlugins::setOversamplingFactor (bytes, oversamplingFactor), 0);
        }

        int32 written = 0;
        to.write (bytes.getData(), (int32) bytes.getSize(), &written);
        to.seek (0, IBStream::kIBSeekSet, nullptr);
    }
}

TEST_P (Vst3StateCalls, CallTheHostOnlyOnceTheCallHasReturned)
{
    const auto param = GetParam();
    Vst3ComponentPair vst3 (TARVEX_BUILT_VST3_MODULE);
    ASSERT_TRUE (vst3.isReady());

    RecordingHandler handler;
    ASSERT_EQ (vst3.controller->setComponentHandler (&handler), kResultOk);

    // Prepared and active at 1x, as a host has it when it loads a preset.
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (vst3.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (vst3.component->setActive (true), kResultOk);

    juce::Component window;
    IPlugView* view = nullptr;
    Vst3HostFrame frame;

    if (param.thread == MessageThread::hosts)
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor needs a display: run under xvfb-run -a";
        QuietXErrors::install();
        window.setBounds (0, 0, 400, 432);
        window.addToDesktop (0);
        window.setVisible (true);

        view = vst3.controller->createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        ASSERT_EQ (view->setFrame (&frame), kResultOk);
        ASSERT_EQ (view->attached (window.getWindowHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
        ASSERT_TRUE (frame.hasHandlers()) << "the editor registered nothing with the host's run loop";
        frame.pumpUntil ([] { return false; }, 200);
    }

    Vst::ParameterInfo depth {};
    ASSERT_EQ (vst3.controller->getParameterInfo (0, depth), kResultOk);
    const auto savedDepth = vst3.controller->getParamNormalized (depth.id);
    const auto callsBefore = handler.calls().size();
    MemoryStream saved, restored;

    if (param.call == StateCall::restoreValues)
    {
        handler.asStateCall ([&] { EXPECT_EQ (vst3.component->getState (&saved), kResultOk); });
        copyInto (saved, restored);

        // The values move on (the controller passes them to the processor while it is not
        // playing), then the host restores the state it saved: the component's, then the
        // controller's, as Ardour loads a preset.
        vst3.controller->setParamNormalized (depth.id, movedDepth);
        handler.asStateCall ([&] {
            EXPECT_EQ (vst3.component->setState (&restored), kResultOk);
            restored.seek (0, IBStream::kIBSeekSet, nullptr);
            // JUCE 7.0.5 answers kNotImplemented, the SDK's base controller's answer, once done.
            vst3.controller->setComponentState (&restored);
        });
    }
    else
    {
        handler.asStateCall ([&] { EXPECT_EQ (vst3.component->getState (&saved), kResultOk); });
        copyInto (saved, restored, 1);
        handler.asStateCall ([&] { EXPECT_EQ (vst3.component->setState (&restored), kResultOk); });

        // The host reads the latency at the activation that follows.
        EXPECT_EQ ((int) processor->getLatencySamples(), latencyAt2x);
    }

    for (const auto& call : handler.calls())
    {
        EXPECT_FALSE (call.fromInsideAStateCall) << call.what << " (flags " << call.flags << ") from inside a state call";
    }

    // What the host is to learn reaches it afterwards, from the plug-in's message thread.
    const auto wanted = param.call == StateCall::restoreValues ? (int32) Vst::kParamValuesChanged : (int32) Vst::kLatencyChanged;
    const auto told = [&] { return (handler.restartFlags() & wanted) != 0; };
    const auto toldInTime = param.thread == MessageThread::hosts ? frame.pumpUntil (told, 5000) : pollFor (told, 5000);
    EXPECT_TRUE (toldInTime) << "restartComponent (" << wanted << ") never came; " << handler.calls().size() - callsBefore
                             << " calls after the state calls";

    if (param.call == StateCall::restoreValues)
    {
        EXPECT_DOUBLE_EQ (vst3.controller->getParamNormalized (depth.id), savedDepth) << "the host reads the values it restored";
    }

    if (view != nullptr)
    {
        view->removed();
        view->release();
    }

    vst3.component->setActive (false);
    processor->release();
    vst3.controller->setComponentHandler (nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    Calls,
    Vst3StateCalls,
    ::testing::Values (StateCallCase { "RestoredValuesOnThePluginsMessageThread", StateCall::restoreValues, MessageThread::pluginsOwn },
                       StateCallCase { "RestoredValuesOnTheHostsMessageThread", StateCall::restoreValues, MessageThread::hosts },
                       StateCallCase { "RestoredFactorOnThePluginsMessageThread", StateCall::restoreAnotherFactor, MessageThread::pluginsOwn },
                       StateCallCase { "RestoredFactorOnTheHostsMessageThread", StateCall::restoreAnotherFactor, MessageThread::hosts }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
