// A scanner or a loader with several threads makes and closes instances of one loaded module on
// all of them at once. The instances of a module share its JUCE (the message manager and, on
// Linux, the plug-in's message thread that runs it), which the first instance starts and the last
// one ends; a close on one host thread meets an open on another at every point of both. Each case
// loads the module once and runs its host threads through create+close cycles together, through
// our own small hosts (dlopen and the formats' entry points, no JUCE between), optionally with the
// first host thread opening every instance's editor, as a host's GUI thread does while a scanner
// works beside it. Every cycle must finish: a host thread that waits for good, or spins, fails
// the case once no cycle has finished anywhere for a minute (a bound far above any cycle's time,
// only there to end a hang), and a crash ends the program.

#include "Vst3HostFrame.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/Vst3ModuleHost.h"

#include "plugin/aax/TarvexAAXStandIn.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace ConcurrentInstanceLifecycleTests
{
    using namespace Steinberg;

    enum class Format
    {
        vst2,
        vst3,
        aax
    };

    enum class Editor
    {
        none,
        onFirstHostThread ///< host thread 0 opens, idles and closes each of its instances' editor
    };

    struct LifecycleCase
    {
        Format format;
        int hostThreads;
        Editor editor;
    };

    // The faults this guards against showed within 1 to 320 cycles of two host threads.
    constexpr int cyclesPerThread = 400;
    constexpr auto stallBound = std::chrono::minutes (1);
    constexpr float sampleRate = 48000.0f;
    constexpr int blockSize = 256;

    /** A host's stereo buffers for one block; the input is silence. */
    struct StereoBlock
    {
        std::vector<float> channels[4] { std::vector<float> (blockSize),
                                         std::vector<float> (blockSize),
                                         std::vector<float> (blockSize),
                                         std::vector<float> (blockSize) };
        float* inputs[2] { channels[0].data(), channels[1].data() };
        float* outputs[2] { channels[2].data(), channels[3].data() };
    };

    /** One loaded module and one create+close cycle of an instance in it, as a host of its
        format makes it. Threading: made and destroyed on the test's main thread, which is the
        host's main thread; cycle() on any host thread, on several at once. */
    class LoadedModule
    {
    public:
        virtual ~LoadedModule() = default;

        /** Creates an instance, starts it, processes a block, opens and closes its editor in the
            native parent window when one is given, calls beforeClose and closes the instance;
            the failure, if any. */
        virtual std::string cycle (void* editorParent, const std::function<void()>& beforeClose) = 0;

        /** What the host's main thread does between its own cycles. */
        virtual void idleOnMainThread() {}
    };

    class Vst2Module : public LoadedModule
    {
    public:
        Vst2Module()
        {
            // The host's own reference keeps the module loaded throughout, whatever the instances do.
            handle = ::dlopen (BuildPaths::builtVst2(), RTLD_NOW | RTLD_LOCAL);
        }

        ~Vst2Module() override
        {
            if (handle != nullptr)
                ::dlclose (handle);
        }

        std::string cycle (void* editorParent, const std::function<void()>& beforeClose) override
        {
            Vst2ModuleHost host;

            if (const char* failure = host.open (BuildPaths::builtVst2()))
                return failure;

            host.start (sampleRate, blockSize);
            StereoBlock block;
            host.process (block.inputs, block.outputs, blockSize);
            std::string result;

            if (editorParent != nullptr)
            {
                auto* effect = host.effect;

                if (effect->dispatcher (effect, Vst2::effEditOpen, 0, 0, editorParent, 0.0f) == 0)
                    result = "the editor does not open";

                for (int idle = 0; idle < 3; ++idle)
                    effect->dispatcher (effect, Vst2::effEditIdle, 0, 0, nullptr, 0.0f);

                effect->dispatcher (effect, Vst2::effEditClose, 0, 0, nullptr, 0.0f);
            }

            beforeClose();
            host.dispatch (Vst2::effMainsChanged, 0);
            host.close();
            return result;
        }

    private:
        void* handle = nullptr;
    };

    class Vst3Module : public LoadedModule
    {
    public:
        Vst3Module() { failure = module.open (BuildPaths::builtVst3Module()); }

        ~Vst3Module() override
        {
            if (failure == nullptr)
                module.close();
        }

        std::string cycle (void* editorParent, const std::function<void()>& beforeClose) override
        {
            if (failure != nullptr)
                return failure;

            auto* component = module.createComponent();
            TUID controllerClass {};

            if (component == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
                return "no audio component with an edit controller";

            void* object = nullptr;

            if (module.factory->createInstance (controllerClass, Vst::IEditController::iid, &object) != kResultOk
                || object == nullptr)
            {
                release (component);
                return "the edit controller cannot be created";
            }

            auto* controller = static_cast<Vst::IEditController*> (object);
            controller->initialize (nullptr);
            Vst::IConnectionPoint* componentConnection = nullptr;
            Vst::IConnectionPoint* controllerConnection = nullptr;
            component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentConnection);
            controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerConnection);
            std::string result;

            if (componentConnection == nullptr || controllerConnection == nullptr)
            {
                result = "the component and the controller cannot be connected";
            }
            else
            {
                componentConnection->connect (controllerConnection);
                controllerConnection->connect (componentConnection);
                component->setActive (true);

                if (editorParent != nullptr)
                    result = openAndCloseEditor (*controller, editorParent);

                beforeClose();
                component->setActive (false);
                componentConnection->disconnect (controllerConnection);
                controllerConnection->disconnect (componentConnection);
            }

            for (FUnknown* connection : { (FUnknown*) componentConnection, (FUnknown*) controllerConnection })
                if (connection != nullptr)
                    connection->release();

            // Every other cycle lets go of the component first, as some hosts do: the controller
            // then holds the processor alone.
            if (cyclesStarted++ % 2 == 0)
            {
                release (controller);
                release (component);
            }
            else
            {
                release (component);
                release (controller);
            }

            return result;
        }

    private:
        /** Opens the editor in the parent window, in a frame whose run loop the host drives as
            its GUI thread would (three rounds), and closes it. */
        static std::string openAndCloseEditor (Vst::IEditController& controller, void* parent)
        {
            auto* view = controller.createView (Vst::ViewType::kEditor);

            if (view == nullptr)
                return "the controller makes no editor";

            Vst3HostFrame frame;
            view->setFrame (&frame);
            const auto attached = view->attached (parent, kPlatformTypeX11EmbedWindowID) == kResultOk;

            if (attached)
            {
                for (int round = 0; round < 3; ++round)
                    frame.runOnce();

                view->removed();
            }

            view->setFrame (nullptr);
            view->release();
            return attached ? std::string() : "the editor does not attach";
        }

        template <typename Part>
        static void release (Part* part)
        {
            part->terminate();
            part->release();
        }

        Vst3ModuleHost module;
        const char* failure = nullptr;
        std::atomic<long> cyclesStarted { 0 };
    };

    class AaxModule : public LoadedModule
    {
    public:
        AaxModule()
        {
            handle = ::dlopen (BuildPaths::builtAax(), RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
                return;

            auto startup = reinterpret_cast<TarvexAAXStartupProc> (::dlsym (handle, "ACFStartup"));
            auto registerComponent =
                reinterpret_cast<TarvexAAXRegisterComponentProc> (::dlsym (handle, "ACFRegisterComponent"));
            auto getFactory = reinterpret_cast<TarvexAAXGetClassFactoryProc> (::dlsym (handle, "ACFGetClassFactory"));
            shutdown = reinterpret_cast<TarvexAAXShutdownProc> (::dlsym (handle, "ACFShutdown"));
            const TarvexAAXComponentDescription* component = nullptr;

            if (startup == nullptr || registerComponent == nullptr || getFactory == nullptr || shutdown == nullptr
                || startup (nullptr) != TarvexAAX_OK)
                return;

            started = true;

            if (registerComponent (nullptr, 0, &component) != TarvexAAX_OK
                || getFactory (nullptr, component->componentID, &factory) != TarvexAAX_OK)
                factory = nullptr;
        }

        ~AaxModule() override
        {
            if (started)
                shutdown (nullptr);

            if (handle != nullptr)
                ::dlclose (handle);
        }

        std::string cycle (void* editorParent, const std::function<void()>& beforeClose) override
        {
            if (factory == nullptr)
                return "the module does not start as the AAX stand-in";

            auto* instance = factory->createInstance();

            if (instance == nullptr)
                return "the AAX stand-in makes no instance";

            StereoBlock block;
            std::string result;

            if (factory->prepare (instance, sampleRate, blockSize) != TarvexAAX_OK
                || factory->process (instance, block.inputs, block.outputs, 2, blockSize) != TarvexAAX_OK)
                result = "the instance does not process";

            if (editorParent != nullptr && result.empty())
            {
                int32_t width = 0, height = 0;

                if (factory->openEditor (instance, editorParent, &width, &height) != TarvexAAX_OK)
                    result = "the editor does not open";

                factory->idle();
                factory->closeEditor (instance);
            }

            beforeClose();
            factory->destroyInstance (instance);
            return result;
        }

        // The AAX host's main thread is the plug-in's message thread.
        void idleOnMainThread() override
        {
            if (factory != nullptr)
                factory->idle();
        }

    private:
        void* handle = nullptr;
        bool started = false;
        TarvexAAXShutdownProc shutdown = nullptr;
        const TarvexAAXClassFactory* factory = nullptr;
    };

    std::unique_ptr<LoadedModule> load (Format format)
    {
        switch (format)
        {
            case Format::vst2: return std::make_unique<Vst2Module>();
            case Format::vst3: return std::make_unique<Vst3Module>();
            case Format::aax: return std::make_unique<AaxModule>();
        }

        return nullptr;
    }

    /** Where host threads wait for each other: each arrival waits until every thread still
        taking part has arrived. Threading: any number of threads. */
    class Rendezvous
    {
    public:
        explicit Rendezvous (int participantsIn) : participants (participantsIn) {}

        void arriveAndWait()
        {
            std::unique_lock<std::mutex> lock (mutex);
            const auto round = rounds;

            if (++arrived >= participants)
                beginNextRound();
            else
                allArrived.wait (lock, [&] { return rounds != round; });
        }

        /** Takes the calling thread out: the others no longer wait for it. */
        void leave()
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (--participants <= arrived && arrived > 0)
                beginNextRound();
        }

    private:
        void beginNextRound()
        {
            arrived = 0;
            ++rounds;
            allArrived.notify_all();
        }

        std::mutex mutex;
        std::condition_variable allArrived;
        int participants, arrived = 0;
        long rounds = 0;
    };

    /** Ends the program when no cycle has finished anywhere for stallBound: the host threads wait
        for each other, or spin, for good, and could not be joined. Threading: made and destroyed
        on the test's thread; cycleFinished() on any host thread. */
    class StallWatch
    {
    public:
        explicit StallWatch (const std::vector<std::atomic<int>>& progressIn)
            : progress (progressIn), watcher ([this] { watch(); })
        {
        }

        ~StallWatch()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                finished = true;
            }

            wake.notify_all();
            watcher.join();
        }

        void cycleFinished()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                ++cycles;
            }

            wake.notify_all();
        }

    private:
        void watch()
        {
            std::unique_lock<std::mutex> lock (mutex);

            while (! finished)
            {
                const auto before = cycles;

                if (! wake.wait_for (lock, stallBound, [&] { return finished || cycles != before; }))
                {
                    std::string counts;

                    for (const auto& threadCycles : progress)
                        counts += " " + std::to_string (threadCycles.load());

                    std::fprintf (stderr,
                                  "no cycle finished for a minute: the host threads are stuck after%s cycles\n",
                                  counts.c_str());
                    std::fflush (stderr);
                    std::abort();
                }
            }
        }

        const std::vector<std::atomic<int>>& progress;
        std::mutex mutex;
        std::condition_variable wake;
        long cycles = 0;
        bool finished = false;
        std::thread watcher;
    };

    std::string caseName (const LifecycleCase& lifecycleCase)
    {
        const char* formatNames[] { "Vst2", "Vst3", "Aax" };
        return formatNames[(int) lifecycleCase.format] + ("_" + std::to_string (lifecycleCase.hostThreads))
               + "HostThreads" + (lifecycleCase.editor == Editor::onFirstHostThread ? "_EditorOnTheFirst" : "");
    }

    class ConcurrentInstanceLifecycles : public ::testing::TestWithParam<LifecycleCase>
    {};
}

using namespace ConcurrentInstanceLifecycleTests;

TEST_P (ConcurrentInstanceLifecycles, EveryCycleOnEveryHostThreadFinishes)
{
    const auto param = GetParam();
    auto module = load (param.format);
    ASSERT_NE (module, nullptr);

    // The editors' parent: a window of the host's, on the display xvfb-run provides.
    juce::Component window;

    if (param.editor == Editor::onFirstHostThread)
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor needs a display: run under xvfb-run -a";
        QuietXErrors::install();
        window.setBounds (0, 0, 800, 800);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    std::vector<std::atomic<int>> progress ((size_t) param.hostThreads);
    std::vector<std::string> failures ((size_t) param.hostThreads);
    const auto start = std::chrono::steady_clock::now();

    {
        StallWatch stallWatch (progress);

        // The host threads that make plain cycles open their instances and meet before they
        // close them, every round, so that the last close of a round, where the instances' shared
        // JUCE ends, meets the first opens of the next. Host thread 0 is the test's own, the
        // host's main thread (the AAX stand-in's message thread), which lets the plug-in run
        // between its cycles; as the editor's thread it opens one editor each cycle, apart from
        // the rounds, until the others are done.
        const auto editorThread = param.editor == Editor::onFirstHostThread;
        const auto plainThreads = param.hostThreads - (editorThread ? 1 : 0);
        Rendezvous beforeClose (plainThreads);
        std::atomic<int> plainThreadsRunning { plainThreads };

        const auto runHostThread = [&] (int index) {
            const auto withEditor = index == 0 && editorThread;
            auto* parent = withEditor ? window.getWindowHandle() : nullptr;
            auto& failure = failures[(size_t) index];
            const std::function<void()> meet = [&] {
                if (! withEditor)
                    beforeClose.arriveAndWait();
            };

            for (int cycle = 0;
                 failure.empty()
                 && (withEditor ? cycle == 0 || plainThreadsRunning.load() > 0 : cycle < cyclesPerThread);
                 ++cycle)
            {
                failure = module->cycle (parent, meet);
                ++progress[(size_t) index];
                stallWatch.cycleFinished();

                if (index == 0)
                    module->idleOnMainThread();
            }

            if (! withEditor)
            {
                beforeClose.leave();
                --plainThreadsRunning;
            }
        };

        std::atomic<int> othersRunning { param.hostThreads - 1 };
        std::vector<std::thread> others;

        for (int index = 1; index < param.hostThreads; ++index)
            others.emplace_back ([&, index] {
                runHostThread (index);
                --othersRunning;
            });

        runHostThread (0);

        while (othersRunning.load() > 0)
        {
            module->idleOnMainThread();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        for (auto& other : others)
            other.join();
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    int total = 0;

    for (int index = 0; index < param.hostThreads; ++index)
    {
        EXPECT_EQ (failures[(size_t) index], "") << "host thread " << index;
        total += progress[(size_t) index].load();
    }

    std::printf ("%d cycles on %d host threads in %.2f s\n", total, param.hostThreads, seconds);
}

INSTANTIATE_TEST_SUITE_P (FormatsThreadsAndEditors,
                          ConcurrentInstanceLifecycles,
                          ::testing::Values (LifecycleCase { Format::vst2, 2, Editor::none },
                                             LifecycleCase { Format::vst2, 4, Editor::none },
                                             LifecycleCase { Format::vst2, 2, Editor::onFirstHostThread },
                                             LifecycleCase { Format::vst2, 4, Editor::onFirstHostThread },
                                             LifecycleCase { Format::vst3, 2, Editor::none },
                                             LifecycleCase { Format::vst3, 4, Editor::none },
                                             LifecycleCase { Format::vst3, 2, Editor::onFirstHostThread },
                                             LifecycleCase { Format::vst3, 4, Editor::onFirstHostThread },
                                             LifecycleCase { Format::aax, 2, Editor::none },
                                             LifecycleCase { Format::aax, 4, Editor::none },
                                             LifecycleCase { Format::aax, 2, Editor::onFirstHostThread },
                                             LifecycleCase { Format::aax, 4, Editor::onFirstHostThread }),
                          [] (const auto& paramInfo) { return caseName (paramInfo.param); });
