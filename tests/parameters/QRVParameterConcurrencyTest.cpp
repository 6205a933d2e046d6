/*
 * Stresses parameters from several threads for a fixed time, first on their own and then inside a
 * whole processor. Worker threads loop until an atomic stop flag is set, while the test thread
 * plays the message thread and pumps messages so that listeners get called. The workers are joined
 * before the results are checked. As the interleaving differs from run to run, the checks cover
 * ranges, the calling thread and that each kind of notification arrived, not exact counts.
 */
#include <gtest/gtest.h>

#include "graph/QRVNodeParameterDefinitions.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <thread>
#include <vector>

/*
    Host automation, the audio thread, the editor on the message thread and parameter turnover all
    at once. Besides the checks below, this file is what the ThreadSanitizer build runs (ctest label
    "tsan"): any data race between these threads fails that run.
*/

namespace
{
    // The counters are plain ints: callbacks are expected on the message thread alone, which is
    // also where the test reads them.
    struct CountingListener : public QRVParameter::Listener
    {
        void valueChanged (const juce::String&) override
        {
            ++values;
            // Once false, the flag stays false, so a single callback on a wrong thread is still
            // visible at the end.
            onMessageThread &= isMessageThread();
        }
        void mappingChanged (const juce::String&) override
        {
            ++mappings;
            onMessageThread &= isMessageThread();
        }
        void lockStateChanged (const juce::String&) override
        {
            ++locks;
            onMessageThread &= isMessageThread();
        }

        static bool isMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

        int values = 0, mappings = 0, locks = 0;
        bool onMessageThread = true;
    };

    QRVParameterDefinition makeDefinitionWithTwoMappings (int index)
    {
        auto d = makeNodeParameterDefinition (index);
        // A copy and not a reference, because adding to the array below may move its elements.
        // Only the copy gets the range 0 to 10 in whole steps; the first mapping stays as it was.
        auto stepped = d.mappings.getReference (0);
        stepped.range = juce::NormalisableRange<double> (0.0, 10.0, 1.0);
        d.mappings.add (stepped);
        return d;
    }
}

TEST (QRVParameterConcurrency, AutomationWhileTheAudioThreadRenders)
{
    std::vector<std::unique_ptr<QRVParameter>> parameters;

    for (int i = 0; i < 3; ++i)
        parameters.push_back (std::make_unique<QRVParameter> (nullptr, makeDefinitionWithTwoMappings (i), i));

    CountingListener listener;

    for (auto& p : parameters)
    {
        p->addListener (&listener);
        p->prepareSmoother (255);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> valuesOutOfRange { 0 }, blocksRendered { 0 };

    // The audio thread: what the node's parameter handler does every block.
    std::thread audio ([&] {
        while (! stop)
        {
            for (auto& p : parameters)
            {
                // Takes the changed flag first and snaps after it, so a value set in between
                // raises the flag again for the next round.
                if (p->takeChanged())
                    p->snapSmoother();

                // The mapped value reaches 10 under the stepped mapping, hence the division by 10.
                // The negated test also counts NaN, for which both comparisons are false.
                for (auto v :
                     { p->advanceSmoother (64), p->readSmoother(), p->getValue(), p->getMappedValue() / 10.0f })
                    if (! (v >= 0.0f && v <= 1.0f))
                        ++valuesOutOfRange;

                // Some hosts automate on the audio thread itself.
                p->setValue (p->getValue());
            }

            ++blocksRendered;
        }
    });

    // Host automation on its own thread, including values outside 0..1 and typed text.
    std::thread host ([&] {
        // The fixed seed repeats the same values in each run; only the timing between the threads
        // differs.
        juce::Random random (1);

        while (! stop)
        {
            for (auto& p : parameters)
            {
                // Gives values from -0.2 up to just under 1.2: a random 0 becomes -0.2 and 0.5
                // stays 0.5. The audio thread's range check then shows whether they were limited.
                p->setValue (random.nextFloat() * 1.4f - 0.2f);
                p->setValue (p->getValueForText (p->getText (random.nextFloat(), 8)));
            }

            // The only source of lock notifications in this test, so the check on listener.locks
            // depends on it.
            parameters[1]->sendLockStateChangedMessage();
        }
    });

    // Parameters made and destroyed with notifications pending, as instances come and go.
    std::thread turnover ([&] {
        while (! stop)
        {
            QRVParameter temporary (nullptr, makeNodeParameterDefinition (2), 2);
            temporary.setValue (0.25f);
            temporary.sendModulatorConnectionChangedMessage (1);
        }
    });

    // The editor: mapping switches and the value read-outs on the message thread.
    const auto end = juce::Time::getMillisecondCounter() + 600;
    int switches = 0;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // Three parameters and two mappings have no common factor, so six rounds give each
        // parameter both mappings: parameter 0 gets mapping 1 in the first round and mapping 0 in
        // the fourth.
        auto& switched = parameters[(size_t) (switches % 3)];
        ++switches;
        switched->setCurrentMappingSkipModel (switches % 2);

        for (auto& p : parameters)
            juce::ignoreUnused (p->getText (p->getValue(), 8));

        TestEnvironment::pumpMessagesFor (5);
    }

    stop = true;
    audio.join();
    host.join();
    turnover.join();

    // The last changes may still be waiting for a poll, so a few poll intervals pass before the
    // counts are read.
    TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs);

    EXPECT_EQ (valuesOutOfRange.load(), 0);
    // Without this, a range count of 0 could also mean that the audio thread never finished a
    // round.
    EXPECT_GT (blocksRendered.load(), 0);
    EXPECT_GT (listener.values, 0);
    EXPECT_GT (listener.mappings, 0);
    EXPECT_GT (listener.locks, 0);
    EXPECT_TRUE (listener.onMessageThread);

    // The listener is declared after the parameters and so destroyed before them; it must be taken
    // off while both exist.
    for (auto& p : parameters)
        p->removeListener (&listener);
}

TEST (QRVParameterConcurrency, HostAutomationAndRestoresWhileTheProcessorRenders)
{
    TarvexAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    auto* manager = processor.getParameterManager();
    // Taken before the threads start. Both restoring threads only read this tree.
    const auto savedSection = manager->getState();

    std::atomic<bool> stop { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            buffer.clear();
            // Holds the processor's callback lock around the block, as a JUCE host wrapper does,
            // so code that takes this lock cannot run in the middle of a block.
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
    });

    std::thread host ([&] {
        juce::Random random (2);

        while (! stop)
        {
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (random.nextFloat());

            // The forced restore comes from the host's thread while the loop below restores the
            // same section unforced on the message thread, so both paths run against each other
            // and against the rendering.
            manager->restoreState (savedSection, true);
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 400;

    while (juce::Time::getMillisecondCounter() < end)
    {
        manager->restoreState (savedSection, false);
        juce::ignoreUnused (manager->getState(), manager->getModulatedValue (0));
        TestEnvironment::pumpMessagesFor (5);
    }

    stop = true;
    audio.join();
    host.join();
    // Only after the join, since the audio thread must not render into released resources.
    processor.releaseResources();

    // Which write came last is open, so only the range can be checked.
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f);
}
