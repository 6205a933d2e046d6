// A host may make its state calls under a lock of its own that its IComponentHandler takes again:
// Ardour 7.3 holds its plug-in lock around setState and setComponentState when it loads a preset,
// and its restartComponent takes that lock, so a call back from inside never returned. The built
// VST3 must not call the host from inside getState, setState or setComponentState on the thread
// that makes them; what the host is to learn there (the restored values, the latency of a restored
// factor) reaches it once the call has returned, and the host can read the restored values itself.
// The VST3 rules have restartComponent made on the host's UI thread, and JUCE's hosts crashed when
// the values notice came from another: it comes only from the run loop the host offers (an
// editor's frame, its component handler or its host context), run by the host's thread, and never
// once the host has dropped its handler or terminated the controller. A host that offers no run
// loop is not told of the values, and reads them itself; a restored latency, which Ardour 7.3
// learns only when told, then comes from the plug-in's message thread.

#include "BuiltPlugins.h"
#include "Vst3HostFrame.h"
#include "Vst3ComponentPair.h"
#include "tests/support/PollFor.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/BuildPaths.h"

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

    enum class RunLoopFrom
    {
        none,             ///< the host offers no run loop: no editor, nothing in its handler or context
        editor,           ///< an editor attached with a frame that offers the host's run loop
        componentHandler, ///< the component handler offers it, as Ardour's does once it has made a window
        hostContext       ///< the host context given to the controller's initialize offers it
    };

    enum class HostThen
    {
        runsItsLoop,  ///< the host runs its loop after the state calls
        dropsHandler, ///< the host sets no component handler, then runs its loop
        terminates    ///< the host terminates the controller, then runs its loop
    };

    struct StateCallCase
    {
        const char* name;
        StateCall call;
        RunLoopFrom runLoop;
        HostThen then;
    };

    /** The host's IComponentHandler: records every call, which of them came on the thread of a
        state call while that call lasted, and which came on the host's UI thread (the one that
        made it); it offers the run loop it is given.
        Threading: called on any thread; the state call's thread is set by the host's thread. */
    class RecordingHandler : public Vst::IComponentHandler
    {
    public:
        explicit RecordingHandler (Linux::IRunLoop* runLoopToOffer) : offeredRunLoop (runLoopToOffer) {}

        struct Call
        {
            std::string what;
            int32 flags = 0;
            bool fromInsideAStateCall = false;
            bool onTheHostsUiThread = false;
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

            if (offeredRunLoop != nullptr && FUnknownPrivate::iidEqual (asked, Linux::IRunLoop::iid))
            {
                *object = offeredRunLoop;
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
            const auto onUiThread = std::this_thread::get_id() == uiThread;
            const std::lock_guard<std::mutex> lock (mutex);
            recorded.push_back ({ what, flags, inside, onUiThread });
            return kResultOk;
        }

        Linux::IRunLoop* const offeredRunLoop;
        const std::thread::id uiThread = std::this_thread::get_id();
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

TEST_P (Vst3StateCalls, CallTheHostOnlyOnItsUiThreadOnceTheCallHasReturned)
{
    const auto param = GetParam();

    // The host's run loop, run by this thread, the host's UI thread; it outlives the pair.
    Vst3HostFrame frame;
    RecordingHandler handler (param.runLoop == RunLoopFrom::componentHandler ? &frame : nullptr);
    Vst3ComponentPair vst3 (BuildPaths::builtVst3Module(),
                            param.runLoop == RunLoopFrom::hostContext ? static_cast<IPlugFrame*> (&frame) : nullptr);
    ASSERT_TRUE (vst3.isReady());
    ASSERT_EQ (vst3.controller->setComponentHandler (&handler), kResultOk);

    // Prepared and active at 1x, as a host has it when it loads a preset.
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (vst3.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (vst3.component->setActive (true), kResultOk);

    juce::Component window;
    IPlugView* view = nullptr;

    if (param.runLoop == RunLoopFrom::editor)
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
    else if (param.runLoop != RunLoopFrom::none)
    {
        EXPECT_TRUE (frame.hasHandlers()) << "the controller registered nothing with the run loop it was offered";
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
            // Its success is what has Ardour 7.3 read the values again at once.
            EXPECT_EQ (vst3.controller->setComponentState (&restored), kResultOk);
        });

        EXPECT_DOUBLE_EQ (vst3.controller->getParamNormalized (depth.id), savedDepth) << "the host reads the values it restored";
    }
    else
    {
        handler.asStateCall ([&] { EXPECT_EQ (vst3.component->getState (&saved), kResultOk); });
        copyInto (saved, restored, 1);
        handler.asStateCall ([&] { EXPECT_EQ (vst3.component->setState (&restored), kResultOk); });

        // The host reads the latency at the activation that follows.
        EXPECT_EQ ((int) processor->getLatencySamples(), latencyAt2x);
    }

    if (param.then == HostThen::dropsHandler)
    {
        EXPECT_EQ (vst3.controller->setComponentHandler (nullptr), kResultOk);
    }
    else if (param.then == HostThen::terminates)
    {
        EXPECT_EQ (vst3.controller->terminate(), kResultOk);
    }

    // What the host is to learn reaches it from its run loop, when it offers one and still listens.
    const auto wanted = param.call == StateCall::restoreValues ? (int32) Vst::kParamValuesChanged : (int32) Vst::kLatencyChanged;
    const auto told = [&] { return (handler.restartFlags() & wanted) != 0; };
    const auto fromThePluginsThread = param.runLoop == RunLoopFrom::none && param.call == StateCall::restoreAnotherFactor;
    const auto shouldBeTold = (param.runLoop != RunLoopFrom::none || fromThePluginsThread) && param.then == HostThen::runsItsLoop;

    if (shouldBeTold)
    {
        EXPECT_TRUE (frame.pumpUntil (told, 5000)) << "restartComponent (" << wanted << ") never came; "
                                                   << handler.calls().size() - callsBefore << " calls after the state calls";
    }
    else
    {
        // Nothing is to come: the loop runs a while, and the plug-in's own threads have as long.
        frame.pumpUntil ([] { return false; }, 500);
        EXPECT_FALSE (told()) << "restartComponent (" << wanted << ") came although the host "
                              << (param.runLoop == RunLoopFrom::none ? "offers no run loop" : "no longer listens");
    }

    for (const auto& call : handler.calls())
    {
        EXPECT_FALSE (call.fromInsideAStateCall) << call.what << " (flags " << call.flags << ") from inside a state call";
        if (! (fromThePluginsThread && call.flags == Vst::kLatencyChanged))
        {
            EXPECT_TRUE (call.onTheHostsUiThread) << call.what << " (flags " << call.flags << ") from a thread not the host's UI thread";
        }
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
    ::testing::Values (
        StateCallCase { "RestoredValuesNoRunLoop", StateCall::restoreValues, RunLoopFrom::none, HostThen::runsItsLoop },
        StateCallCase { "RestoredValuesEditorsRunLoop", StateCall::restoreValues, RunLoopFrom::editor, HostThen::runsItsLoop },
        StateCallCase { "RestoredValuesHandlersRunLoop", StateCall::restoreValues, RunLoopFrom::componentHandler, HostThen::runsItsLoop },
        StateCallCase { "RestoredValuesHostContextsRunLoop", StateCall::restoreValues, RunLoopFrom::hostContext, HostThen::runsItsLoop },
        StateCallCase { "RestoredValuesHandlerDropped", StateCall::restoreValues, RunLoopFrom::componentHandler, HostThen::dropsHandler },
        StateCallCase { "RestoredValuesControllerTerminated", StateCall::restoreValues, RunLoopFrom::hostContext, HostThen::terminates },
        StateCallCase { "RestoredFactorNoRunLoop", StateCall::restoreAnotherFactor, RunLoopFrom::none, HostThen::runsItsLoop },
        StateCallCase { "RestoredFactorEditorsRunLoop", StateCall::restoreAnotherFactor, RunLoopFrom::editor, HostThen::runsItsLoop },
        StateCallCase { "RestoredFactorHandlersRunLoop", StateCall::restoreAnotherFactor, RunLoopFrom::componentHandler, HostThen::runsItsLoop }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
