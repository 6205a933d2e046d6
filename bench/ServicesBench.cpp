#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/services/QRVMessageManager.h"
#include "tests/support/FakeProcessorInterface.h"
#include "bench/BenchDataRoot.h"

namespace
{
    /** A settings store and logger as one processor instance has them. */
    struct LoggingInstance
    {
        LoggingInstance()
        {
            dataRoot();
            globalInfo = std::make_unique<QRVGlobalInfo> (&fake);
            fake.globalInfo = globalInfo.get();
            logger = std::make_unique<QRVLogger> (&fake);
            fake.logger = logger.get();
        }

        FakeProcessorInterface fake { juce::AudioProcessor::wrapperType_VST3 };
        std::unique_ptr<QRVGlobalInfo> globalInfo;
        std::unique_ptr<QRVLogger> logger;
    };
}

// One log record through a stream: with a WARN record (the argument 3) format, open, append and
// close; with a DEBUG record (1) only the threshold check, as the default threshold drops it.
static void BM_LogRecord (benchmark::State& state)
{
    LoggingInstance instance;
    const auto level = (int) state.range (0);

    for (auto _ : state)
        instance.fake.getLogStream()
            .setLevel (level)
            .append ("request finished with status ")
            .append (juce::String (200));

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_LogRecord)->Arg (QRVLogLevel::warn)->Arg (QRVLogLevel::debug);

// One post on the message thread, delivered at once to three subscribers.
static void BM_BusPostOnMessageThread (benchmark::State& state)
{
    juce::MessageManager::getInstance(); // this thread becomes the message thread
    FakeProcessorInterface fake;
    QRVMessageManager bus (&fake);
    fake.messageManager = &bus;

    int delivered = 0;
    std::vector<std::unique_ptr<QRVMessageListener>> listeners;

    for (int i = 0; i < 3; ++i)
    {
        listeners.push_back (std::make_unique<QRVMessageListener> (&fake));
        listeners.back()->handler = [&delivered] (const QRVMessage*) { ++delivered; };
        listeners.back()->subscribe ("THEME_CHANGED");
    }

    for (auto _ : state)
        bus.postMessage ("THEME_CHANGED", 1);

    benchmark::DoNotOptimize (delivered);
    state.SetItemsProcessed (state.iterations());
    listeners.clear();
}
BENCHMARK (BM_BusPostOnMessageThread);
