#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "constants/ProductParameterIds.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "processor/processing/QRVLifecycleObserver.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/network/LoopbackHttpServer.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    struct Step
    {
        const QRVProcessorInterface* processor;
        std::string name;
        bool processorComplete; // the step happened while the object was a whole TarvexAudioProcessor
    };

    /** Records every step of every processor, from any thread. */
    class StepRecorder : public QRVLifecycleObserver
    {
    public:
        StepRecorder() { setObserver (this); }
        ~StepRecorder() override { setObserver (nullptr); }

        void processorStepDone (const QRVProcessorInterface* processor, const char* step) override
        {
            // Only the dynamic type is inspected: during the base constructors and destructors the
            // object is not (or no longer) a TarvexAudioProcessor.
            const bool complete = dynamic_cast<const TarvexAudioProcessor*> (processor) != nullptr;
            const std::lock_guard<std::mutex> lock (mutex);
            steps.push_back ({ processor, step, complete });
        }

        std::vector<Step> stepsOf (const QRVProcessorInterface* processor) const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            std::vector<Step> result;

            for (auto& s : steps)
                if (s.processor == processor)
                    result.push_back (s);

            return result;
        }

        std::vector<Step> all() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return steps;
        }

    private:
        mutable std::mutex mutex;
        std::vector<Step> steps;
    };

    std::vector<std::string> names (const std::vector<Step>& steps)
    {
        std::vector<std::string> result;

        for (auto& s : steps)
            result.push_back (s.name);

        return result;
    }

    const std::vector<std::string> constructionSteps {
        "check product folder",
        "create QRVGlobalProperties",
        "create QRVGlobalInfo",
        "create QRVSessionInfo",
        "create QRVActionableIssueManager",
        "create QRVLogger",
        "create QRVThreadPoolManager",
        "create QRVMessageManager",
        "create QRVRequestManager",
        "create QRVAudioGraphManager",
        "create QRVParameterManager",
        "create QRVPresetManager",
        "create QRVModulationManager",
        "create QRVGlobalThemeManager",
        "create AudioFormatManager",
        "join session",
        "create QRVFunctionalFadeOut",
        "create QRVOversampler",
        "create QRVInputCopy",
        "set instance ID",
        "set graph play configuration",
        "create processing graph",
        "queue QRVPingTestRequest",
        "start session",
    };

    const std::vector<std::string> destructionSteps {
        "stop all jobs",
        "release graph resources",
        "release session ID",
        "destroy QRVInputCopy",
        "destroy QRVOversampler",
        "destroy QRVFunctionalFadeOut",
        "stop all jobs", // the manager owner's own guard; nothing is left to stop by then
        "destroy AudioFormatManager",
        "destroy QRVThreadPoolManager",
        "destroy QRVGlobalThemeManager",
        "destroy QRVRequestManager",
        "destroy QRVSessionInfo",
        "destroy QRVModulationManager",
        "destroy QRVParameterManager",
        "destroy QRVActionableIssueManager",
        "destroy QRVAudioGraphManager",
        "destroy QRVPresetManager",
        "destroy QRVLogger",
        "destroy QRVGlobalProperties",
        "destroy QRVMessageManager",
        "destroy QRVGlobalInfo",
    };
}

TEST (ProcessorLifecycle, BuildsAndTearsDownInTheFixedOrder)
{
    StepRecorder recorder;
    auto processor = createTarvexProcessor();
    const QRVProcessorInterface* id = processor.get();

    EXPECT_EQ (names (recorder.stepsOf (id)), constructionSteps);

    processor.reset();
    auto all = names (recorder.stepsOf (id));
    const std::vector<std::string> teardown (all.begin() + (std::ptrdiff_t) constructionSteps.size(), all.end());
    EXPECT_EQ (teardown, destructionSteps);
}

TEST (ProcessorLifecycle, BackgroundWorkSeesOnlyTheWholeProcessor)
{
    StepRecorder recorder;
    auto processor = createTarvexProcessor();
    const QRVProcessorInterface* id = processor.get();
    processor.reset();

    const std::set<std::string> backgroundWork { "queue QRVPingTestRequest", "start session" };
    auto steps = recorder.stepsOf (id);
    ASSERT_EQ (steps.size(), constructionSteps.size() + destructionSteps.size());

    // Before the most-derived constructor has run only the background work may see the whole object;
    // in teardown the jobs are stopped while it still is whole, and nothing else happens before that.
    for (size_t i = 0; i < constructionSteps.size(); ++i)
        EXPECT_EQ (steps[i].processorComplete, backgroundWork.count (steps[i].name) == 1) << steps[i].name;

    const auto firstTeardown = constructionSteps.size();
    EXPECT_EQ (steps[firstTeardown].name, "stop all jobs");
    EXPECT_TRUE (steps[firstTeardown].processorComplete);

    for (size_t i = firstTeardown + 1; i < steps.size(); ++i)
        EXPECT_FALSE (steps[i].processorComplete) << steps[i].name;
}

TEST (ProcessorLifecycle, ServicesAreInPlaceOnceBuilt)
{
    auto processor = createTarvexProcessor();
    QRVProcessorInterface& services = *processor;

    EXPECT_EQ (services.getAudioProcessor(), processor.get());
    EXPECT_NE (services.getGlobalProperties(), nullptr);
    EXPECT_NE (services.getActionableIssueManager(), nullptr);
    EXPECT_NE (services.getAudioGraphManager(), nullptr);
    EXPECT_NE (services.getGlobalInfo(), nullptr);
    EXPECT_NE (services.getMessageManager(), nullptr);
    EXPECT_NE (services.getModulationManager(), nullptr);
    EXPECT_NE (services.getParameterManager(), nullptr);
    EXPECT_NE (services.getPresetManager(), nullptr);
    EXPECT_NE (services.getRequestManager(), nullptr);
    EXPECT_NE (services.getSessionInfo(), nullptr);
    EXPECT_NE (services.getThemeManager(), nullptr);
    EXPECT_NE (services.getThreadPoolManager(), nullptr);
    EXPECT_NE (services.getAudioFormatManager(), nullptr);
    EXPECT_NE (services.getLogger(), nullptr);

    // The host sees Depth, Tone and Mix in this order, and the parameter manager the same objects.
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, ProductParameterIds[i]);
        EXPECT_EQ (services.getParameterManager()->getParameter (i), parameters[i]);
    }

    // JUCE's formats with WAV as the default, then the maker's two own formats.
    auto& formats = *services.getAudioFormatManager();
    const auto numFormats = formats.getNumKnownFormats();
    ASSERT_GE (numFormats, 3);
    EXPECT_EQ (formats.getDefaultFormat(), formats.getKnownFormat (0));
    EXPECT_EQ (formats.getKnownFormat (0)->getFormatName(), "WAV file");
    EXPECT_EQ (formats.getKnownFormat (numFormats - 2)->getFormatName(), "Corvane Audio Wav");
    EXPECT_EQ (formats.getKnownFormat (numFormats - 1)->getFormatName(), "Corvane Audio Mp3");
    EXPECT_EQ (formats.findFormatForFileExtension (".cv_wav"), formats.getKnownFormat (numFormats - 2));

    // One stereo "Input" and one stereo "Output" bus, both enabled.
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor->getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorLifecycle, FiftyInARowAllGoAway)
{
    StepRecorder recorder;

    for (int i = 0; i < 50; ++i)
    {
        auto processor = createTarvexProcessor();
        ASSERT_EQ (processor->getParameters().size(), 3);
        EXPECT_TRUE (processor->isSessionOwner()) << "each processor starts a new session when it is the only one";
    }

    // Every processor that started was also torn down to the last step.
    int built = 0, finished = 0;

    for (auto& step : recorder.all())
    {
        built += step.name == constructionSteps.back() ? 1 : 0;
        finished += step.name == destructionSteps.back() ? 1 : 0;
    }

    EXPECT_EQ (built, 50);
    EXPECT_EQ (finished, 50);
}

TEST (ProcessorLifecycle, EightBuiltAndDestroyedAtOnceOnThreadsShareOneSession)
{
    constexpr int numThreads = 8;
    StepRecorder recorder;
    std::vector<std::unique_ptr<TarvexAudioProcessor>> processors (numThreads);

    auto runOnThreads = [] (auto&& job) {
        std::vector<std::future<void>> running;

        for (int i = 0; i < numThreads; ++i)
            running.push_back (std::async (std::launch::async, job, i));

        // A hang is a failure of its own; the limit is far above any normal run.
        for (auto& r : running)
            ASSERT_EQ (r.wait_for (std::chrono::seconds (60)), std::future_status::ready);
    };

    runOnThreads ([&] (int i) { processors[(size_t) i] = createTarvexProcessor(); });

    int owners = 0;
    const auto sessionId = processors.front()->getSessionId();
    std::set<juce::String> instanceIds;

    for (auto& p : processors)
    {
        ASSERT_NE (p, nullptr);
        owners += p->isSessionOwner() ? 1 : 0;
        EXPECT_EQ (p->getSessionId(), sessionId);
        instanceIds.insert (p->getInstanceId());
    }

    EXPECT_EQ (owners, 1);
    EXPECT_EQ (sessionId.length(), 36);
    EXPECT_EQ ((int) instanceIds.size(), numThreads);

    runOnThreads ([&] (int i) { processors[(size_t) i].reset(); });

    int finished = 0;

    for (auto& step : recorder.all())
        finished += step.name == destructionSteps.back() ? 1 : 0;

    EXPECT_EQ (finished, numThreads);

    // With every instance gone the session has ended: the next one starts a new one and owns it.
    auto next = createTarvexProcessor();
    EXPECT_TRUE (next->isSessionOwner());
    EXPECT_NE (next->getSessionId(), sessionId);
}

TEST (ProcessorLifecycle, InstancesComeAndGoOnThreadsUnderFullLoadWithoutAKilledThread)
{
    // A thread killed by force leaves its locks and stack behind and may take the host down with
    // it; JUCE says so in its log before it does.
    struct KillWatch : juce::Logger
    {
        void logMessage (const juce::String& m) override
        {
            if (m.contains ("killing thread"))
                kills++;
        }
        std::atomic<int> kills { 0 };
    } watch;
    juce::Logger::setCurrentLogger (&watch);

    // Every request the instances make hangs until the server goes.
    LoopbackHttpServer server;
    server.setResponse ("/api/v1/health", LoopbackHttpServer::Response::hang());
    server.setResponse ("/api/v2/events", LoopbackHttpServer::Response::hang());
    ScopedServiceBaseUrl serviceAtServer (server.getBaseUrl());

    // Two spinning threads per core keep idle pool threads from running for long stretches.
    std::atomic<bool> spinning { true };
    std::vector<std::thread> spinners;

    for (int i = 0; i < 2 * juce::SystemStats::getNumCpus(); ++i)
        spinners.emplace_back ([&spinning] {
            while (spinning.load (std::memory_order_relaxed)) {}
        });

    constexpr int numThreads = 4, instancesPerThread = 6;
    std::atomic<juce::uint32> slowestTeardownMs { 0 };

    auto cycle = [&] {
        for (int i = 0; i < instancesPerThread; ++i)
        {
            auto processor = createTarvexProcessor();
            juce::Thread::sleep (10 * (i % 3)); // sometimes the requests have begun, sometimes not

            const auto start = juce::Time::getMillisecondCounter();
            processor.reset();
            const auto elapsed = juce::Time::getMillisecondCounter() - start;

            for (auto slowest = slowestTeardownMs.load();
                 elapsed > slowest && ! slowestTeardownMs.compare_exchange_weak (slowest, elapsed);)
            {
            }
        }
    };

    std::vector<std::future<void>> running;

    for (int t = 0; t < numThreads; ++t)
        running.push_back (std::async (std::launch::async, cycle));

    const bool allDone = TestEnvironment::pumpMessagesUntil (
        [&] {
            return std::all_of (running.begin(), running.end(), [] (auto& r) {
                return r.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
            });
        },
        120000);

    spinning = false;

    for (auto& s : spinners)
        s.join();

    juce::Logger::setCurrentLogger (nullptr);

    ASSERT_TRUE (allDone);
    EXPECT_EQ (watch.kills.load(), 0);
    // A stop waits at most a few seconds per pool for jobs that ignore their exit request; these
    // requests honour it, so a teardown takes far less even on a machine this busy.
    EXPECT_LT (slowestTeardownMs.load(), 8000u);
}
