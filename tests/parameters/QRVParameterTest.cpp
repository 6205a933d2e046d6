/*
 * Drives one host-facing parameter through its value, mapping, smoother, changed flag and
 * listeners, and pins what comes out at each end. A value goes in as a normalised number, as typed
 * text or as a mapped number, and is read back through getValue, getMappedValue, getText and the
 * smoother. Parameters are built from the product's definitions, or from a copy of the mix
 * definition with a second mapping. The thread matters in the listener tests: a change made on the
 * test thread is heard at once, one made on a std::thread is heard after the message loop has been
 * pumped. Listeners are stack objects, so they are removed before they go out of scope.
 */
#include <gtest/gtest.h>

#include "graph/QRVNodeParameterDefinitions.h"
#include "parameters/QRVTextToValue_Percent.h"
#include "parameters/QRVValueText.h"
#include "parameters/QRVParameter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProductParameterIndices.h"

#include <atomic>
#include <thread>

namespace
{
    using ProductParameterIndices::depth;
    using ProductParameterIndices::mix;
    using ProductParameterIndices::tone;

    // The index both picks the definition and is stored as the product index, which
    // getProductIndex is expected to hand back.
    std::unique_ptr<QRVParameter> makeParameter (int index)
    {
        return std::make_unique<QRVParameter> (nullptr, makeNodeParameterDefinition (index), index);
    }

    /** Records every notification as text, in arrival order, with the thread it arrived on. */
    struct RecordingListener : public QRVParameter::Listener
    {
        void valueChanged (const juce::String& id) override { record ("value " + id); }
        void mappingChanged (const juce::String& id) override { record ("mapping " + id); }
        void modulatorConnectionChanged (const juce::String& id, int slot) override
        {
            record ("modulator " + id + " " + juce::String (slot));
        }
        void lockStateChanged (const juce::String& id) override { record ("lock " + id); }

        // The four callbacks end here. The thread flag latches: one call on another thread leaves
        // it false for the rest of the test. The array has no lock, because callbacks are expected
        // on the thread that also reads it.
        void record (const juce::String& event)
        {
            events.add (event);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        // Counts by the leading word of an event, so "value" finds value changes whatever
        // parameter they came from.
        int count (const juce::String& prefix) const
        {
            int n = 0;
            for (const auto& e : events)
                n += e.startsWith (prefix) ? 1 : 0;
            return n;
        }

        juce::StringArray events;
        bool allOnMessageThread = true;
    };

    /** A definition with two mappings: the product's 0..1 and a stepped 0..10. */
    QRVParameterDefinition makeTwoMappingDefinition()
    {
        auto d = makeNodeParameterDefinition (mix);
        // Plain auto makes a copy here although getReference returns a reference, so mapping 0
        // keeps its 0..1 range while the copy is altered.
        auto stepped = d.mappings.getReference (0);
        // Whole steps from 0 to 10 give 11 positions. A normalised 0.56 is 5.6 here and snaps to
        // 6.
        stepped.range = juce::NormalisableRange<double> (0.0, 10.0, 1.0);
        // In mapped units, so the host sees 2 / 10 = 0.2 as the default once this mapping is
        // active.
        stepped.defaultValue = 2.0f;
        stepped.valueToText = [] (float v, bool) { return juce::String (v, 1); };
        // The converter is built from the new range, so this has to follow the assignment of
        // stepped.range.
        stepped.textToValue = QRVTextToValue_Percent (stepped.range);
        d.mappings.add (stepped);
        return d;
    }

    // The step count expected from a parameter whose active mapping has no discrete steps.
    const auto intMax = 2147483647;
}

//==================================================================================================
TEST (QRVParameter, NewParametersFaceTheHostWithTheirDefaults)
{
    struct Row
    {
        int index;
        const char* name;
        float value;
    };
    const Row rows[] { { depth, "Depth", 0.5f }, { tone, "Tone", 0.5f }, { mix, "Mix", 1.0f } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto p = makeParameter (row.index);

        EXPECT_EQ (p->getParameterID(), juce::String ("QRVTarvexCompressorNode_Main_") + row.name);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());

        // The three comparisons can be exact and share one number because mapping 0 runs from 0 to
        // 1, which makes mapped and normalised values equal.
        EXPECT_EQ (p->getValue(), row.value);
        EXPECT_EQ (p->getDefaultValue(), row.value);
        EXPECT_EQ (p->getMappedValue(), row.value);
        EXPECT_EQ (p->getNumSteps(), intMax);
        EXPECT_EQ (p->getProductIndex(), row.index);
        EXPECT_EQ (p->getActiveMappingIndex(), 0);
        // A new parameter starts out flagged, so the first takeChanged also picks up the default.
        EXPECT_TRUE (p->hasChanged());
    }
}

// The text is made from the value passed in, not from the parameter's own, which stays at its
// default here. Depth and tone spread 0..1 over -100..100: 0.25 gives (2 * 0.25 - 1) * 100 = -50.
// Mix uses 0..100. Rounding is to whole percent with halves going up in size, so 12.5 shows as
// "13%", and a small negative such as -0.2 keeps its sign as "-0%".
TEST (QRVParameter, HostTextsForEachParameter)
{
    struct Row
    {
        int index;
        float normalised;
        const char* text;
    };
    // clang-format off
    const Row rows[] {
        { depth, 0.0f, "-100%" },
        { depth, 0.25f, "-50%" },
        { depth, 0.5f, "0%" },
        { depth, 0.499f, "-0%" },
        { depth, 1.0f, "100%" },
        { tone, 0.0f, "-100%" },
        { tone, 0.75f, "50%" },
        { tone, 0.5025f, "1%" },
        { tone, 1.0f, "100%" },
        { mix, 0.0f, "0%" },
        { mix, 0.125f, "13%" },
        { mix, 0.5f, "50%" },
        { mix, 1.0f, "100%" },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        auto p = makeParameter (row.index);
        // The length limit of 2 does not shorten the text: "-100%" is expected whole.
        EXPECT_EQ (p->getText (row.normalised, 2), row.text) << p->getName (10) << " " << row.normalised;
    }
}

// The inverse of the host texts, with numbers outside the range limited to its ends. For depth and
// tone the result is (percent + 100) / 200, so " 50 %" gives 0.75. A comma ends the number: "12,5"
// is read as 12 and gives 112 / 200 = 0.56, not 0.5625. For mix, "0.5" means half a percent, hence
// 0.005.
TEST (QRVParameter, HostValuesForTypedTexts)
{
    struct Row
    {
        int index;
        const char* text;
        float normalised;
    };
    // clang-format off
    const Row rows[] {
        { depth, "0", 0.5f },
        { depth, "-50%", 0.25f },
        { depth, " 50 %", 0.75f },
        { depth, "250", 1.0f },
        { depth, "-101", 0.0f },
        { tone, "100%", 1.0f },
        { tone, "-100", 0.0f },
        { tone, "12,5", 0.56f },
        { mix, "50%", 0.5f },
        { mix, "150", 1.0f },
        { mix, "-20", 0.0f },
        { mix, "0.5", 0.005f },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        auto p = makeParameter (row.index);
        EXPECT_FLOAT_EQ (p->getValueForText (row.text), row.normalised) << p->getName (10) << " '" << row.text << "'";
    }
}

TEST (QRVParameter, TypedTextThatIsNoFiniteNumberLeavesTheValueUnchanged)
{
    for (int index : { depth, tone, mix })
    {
        auto p = makeParameter (index);
        // 0.3 is none of the three defaults (0.5, 0.5 and 1.0), so falling back to the default
        // instead of the present value would show.
        p->setValue (0.3f);

        // "1e999" looks like a number but is too large for a double, so it belongs with the
        // infinities.
        for (const char* text : { "nan", "-nan", "inf", "-inf", "", "   ", "abc", "%", "1e999" })
        {
            EXPECT_EQ (p->getValueForText (text), 0.3f) << p->getName (10) << " '" << text << "'";

            // The host's usual path: text to value, then set.
            p->setValue (p->getValueForText (text));
            EXPECT_EQ (p->getValue(), 0.3f);
        }
    }
}

TEST (QRVParameter, SetValueLimitsToTheNormalisedRange)
{
    struct Row
    {
        float given, stored;
    };
    // clang-format off
    const Row rows[] {
        { -0.5f, 0.0f },
        { 1.5f, 1.0f },
        { 1000.0f, 1.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
        { 0.25f, 0.25f },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        // A fresh parameter per row starts at 0.5, which no row expects, so a set that was ignored
        // cannot pass.
        auto p = makeParameter (depth);
        p->setValue (row.given);
        EXPECT_EQ (p->getValue(), row.stored) << row.given;
        EXPECT_EQ (p->getMappedValue(), row.stored) << row.given;
        // No ramp has been prepared, so the smoother must already hold the limited value. An
        // infinity let through here would reach the running value.
        EXPECT_EQ (p->readSmoother(), row.stored) << row.given;
    }
}

TEST (QRVParameter, SetValueWithNotANumberKeepsTheValue)
{
    auto p = makeParameter (depth);
    // Moves away from the default of 0.5 first, to tell keeping the last value apart from
    // resetting. NaN compares false with both limits, so it needs handling of its own beside the
    // limiting.
    p->setValue (0.25f);
    p->setValue (std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ (p->getValue(), 0.25f);
    EXPECT_EQ (p->getMappedValue(), 0.25f);
    EXPECT_EQ (p->readSmoother(), 0.25f);
}

TEST (QRVParameter, AHostValueThatIsNoFiniteNumberIsLimitedAndShownAsANumber)
{
    // The VST3 wrapper keeps the value the host sent and asks for the text of that value, not of
    // the parameter's: both must follow what setValue made of it.
    const auto infinity = std::numeric_limits<float>::infinity();
    struct Row
    {
        float given, stored;
    };
    // clang-format off
    const Row rows[] {
        { infinity, 1.0f },
        { -infinity, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.3f },
        { 1.5f, 1.0f },
        { -0.5f, 0.0f },
    };
    // clang-format on

    for (int index : { depth, tone, mix })
    {
        for (const auto& row : rows)
        {
            auto p = makeParameter (index);
            // Gives the NaN row a known value to keep; the other rows overwrite it.
            p->setValue (0.3f);
            p->setValue (row.given);

            // Asked after setValue on purpose: NaN has no text of its own and must show the value
            // that was kept, here 0.3.
            const auto text = p->getText (row.given, 128);
            EXPECT_EQ (p->getValue(), row.stored) << p->getName (10) << " " << row.given;
            EXPECT_EQ (text, p->getText (row.stored, 128)) << p->getName (10) << " " << row.given;
            EXPECT_EQ (text, p->getCurrentValueAsText()) << p->getName (10) << " " << row.given;
            // The two comparisons above would also hold if both texts were "nan%", so the text
            // itself is checked as well.
            EXPECT_TRUE (QRVValueText::isFiniteNumber (text)) << p->getName (10) << " " << row.given << ": " << text;
        }
    }
}

TEST (QRVParameter, SetMappedValueGoesThroughTheActiveMapping)
{
    auto p = std::make_unique<QRVParameter> (nullptr, makeTwoMappingDefinition(), mix);
    // Makes the 0..10 mapping active. Under mapping 0 the 7 below would lie outside the range
    // instead of becoming 7 / 10 = 0.7.
    p->setCurrentMappingSkipModel (1);

    p->setMappedValue (7.0f);
    EXPECT_FLOAT_EQ (p->getValue(), 0.7f);
    EXPECT_FLOAT_EQ (p->getMappedValue(), 7.0f);

    // Beyond the top of the range, so it is limited to 10, which is 1.0 normalised.
    p->setMappedValue (25.0f);
    EXPECT_EQ (p->getValue(), 1.0f);
}

TEST (QRVParameter, ValueCallbackGetsTheMappedValueWhileEnabled)
{
    auto p = makeParameter (tone);
    juce::Array<float> seen;
    p->setValueCallback ([&] (float v) { seen.add (v); });

    p->setValue (0.2f);
    p->setValueCallbackEnabled (false);
    p->setValue (0.4f);
    // Enabling does not deliver what was missed: 0.4 is absent from the list below, and the next
    // call carries 0.6.
    p->setValueCallbackEnabled (true);
    p->setValue (0.6f);

    EXPECT_EQ (seen, (juce::Array<float> { 0.2f, 0.6f }));
}

//==================================================================================================
TEST (QRVParameter, SmootherJumpsUntilTheNodeGivesItARamp)
{
    auto p = makeParameter (mix);
    EXPECT_EQ (p->readSmoother(), 1.0f);

    p->setValue (0.2f);
    EXPECT_EQ (p->readSmoother(), 0.2f) << "ramp length 0: the running value follows at once";
    EXPECT_FALSE (p->getSmoother().isSmoothing());

    // From here a change takes 100 steps. Preparing keeps the present value of 0.2 rather than
    // restarting from the default.
    p->prepareSmoother (100);
    EXPECT_EQ (p->getSmoother().getCurrentValue(), 0.2f);

    p->setValue (0.7f);
    EXPECT_EQ (p->readSmoother(), 0.2f) << "a read does not move the ramp";
    // Each step is (0.7 - 0.2) / 100 = 0.005, so 64 steps arrive at 0.52.
    EXPECT_FLOAT_EQ (p->advanceSmoother (64), 0.2f + 64 * 0.005f);
    EXPECT_EQ (p->getSmoother().getTargetValue(), 0.7f);

    // The same target again (also one epsilon off) leaves the ramp running; the value is still
    // stored, notified and flagged.
    p->takeChanged();
    p->setValue (0.7f);
    // Floats near 0.7 lie half an epsilon apart, so this is the next float up: a different number
    // that must still count as the same target.
    p->setValue (0.7f + std::numeric_limits<float>::epsilon() * 0.5f);
    EXPECT_TRUE (p->hasChanged());
    // 64 + 30 = 94 steps of the first ramp give 0.67. Had the repeated sets started a new 100-step
    // ramp from 0.52, this would be about 0.574.
    EXPECT_FLOAT_EQ (p->advanceSmoother (30), 0.2f + 94 * 0.005f);
    EXPECT_EQ (p->advanceSmoother (6), 0.7f) << "100 steps reach the target exactly";

    // A snap ends any ramp on the present value.
    p->setValue (0.1f);
    // Without the snap, 64 steps from 0.7 towards 0.1 would stand at about 0.316; after it,
    // advancing has nothing left to do.
    EXPECT_EQ (p->snapSmoother(), 0.1f);
    EXPECT_EQ (p->advanceSmoother (64), 0.1f);
}

TEST (QRVParameter, ChangedFlagIsRaisedByEverySetAndTakenByTheNode)
{
    auto p = makeParameter (depth);
    // Taking returns the flag and clears it in one go, which is why the second take gives false.
    EXPECT_TRUE (p->takeChanged());
    EXPECT_FALSE (p->takeChanged());

    // Setting the value it already has still raises the flag; the parameter does not compare
    // first.
    p->setValue (p->getValue());
    EXPECT_TRUE (p->takeChanged());

    p->sendModulatorConnectionChangedMessage (0);
    EXPECT_TRUE (p->takeChanged());

    // A lock change notifies listeners but leaves the flag down, unlike a modulator connection
    // change.
    p->sendLockStateChangedMessage();
    EXPECT_FALSE (p->hasChanged());
}

//==================================================================================================
TEST (QRVParameter, MappingSwitch)
{
    auto p = std::make_unique<QRVParameter> (nullptr, makeTwoMappingDefinition(), mix);
    RecordingListener listener;
    p->addListener (&listener);
    p->prepareSmoother (100);
    p->setValue (0.56f);
    // Leaves the ramp a tenth of the way along, so the switch below has a running ramp to end. The
    // events are cleared next because setValue has already notified.
    p->advanceSmoother (10);
    listener.events.clear();

    // The active index, and an index that names no mapping, change nothing and notify nobody.
    EXPECT_FALSE (p->setCurrentMappingSkipModel (0));
    EXPECT_FALSE (p->setCurrentMappingSkipModel (2));
    EXPECT_FALSE (p->setCurrentMappingSkipModel (-1));
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (p->getActiveMappingIndex(), 0);

    // Switching re-expresses the value in the new mapping, snapped to its steps, and ends the ramp.
    EXPECT_TRUE (p->setCurrentMappingSkipModel (1));
    EXPECT_EQ (p->getActiveMappingIndex(), 1);
    // Mapping comes before value, so a listener already knows the new mapping when it hears of the
    // value.
    EXPECT_EQ (
        listener.events,
        (juce::StringArray { "mapping QRVTarvexCompressorNode_Main_Mix", "value QRVTarvexCompressorNode_Main_Mix" }));
    // 0.56 of 0..10 is 5.6, which snaps to 6, so the normalised value moves from 0.56 to 0.6.
    EXPECT_FLOAT_EQ (p->getMappedValue(), 6.0f);
    EXPECT_FLOAT_EQ (p->getValue(), 0.6f);
    EXPECT_FALSE (p->getSmoother().isSmoothing());
    EXPECT_FLOAT_EQ (p->getSmoother().getCurrentValue(), 0.6f);

    // The host now sees the stepped mapping.
    EXPECT_EQ (p->getNumSteps(), 11);
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 0.2f);
    EXPECT_EQ (p->getText (0.3f, 10), "3.0");

    p->removeListener (&listener);
}

//==================================================================================================
TEST (QRVParameter, OnTheMessageThreadListenersAreCalledAtOnceInTheOrderAdded)
{
    auto p = makeParameter (tone);
    RecordingListener first, second;
    juce::StringArray order;

    // The three share one array, so the order between listeners becomes visible, which separate
    // recorders could not show. They override valueChanged alone, so the modulator and lock
    // messages add no tags.
    struct Tagged : QRVParameter::Listener
    {
        Tagged (juce::StringArray& o, const char* t) : out (o), tag (t) {}
        void valueChanged (const juce::String&) override { out.add (tag); }
        juce::StringArray& out;
        const char* tag;
    } a (order, "a"), b (order, "b"), c (order, "c");

    p->removeListener (&a); // before any listener exists: nothing happens
    p->addListener (&a);
    p->addListener (&b);
    p->addListener (&a); // no duplicate
    p->addListener (&c);
    p->addListener (&first);

    p->setValue (0.1f);
    p->sendModulatorConnectionChangedMessage (3);
    p->sendLockStateChangedMessage();

    // One "a", in first place: adding it a second time neither doubled the call nor moved it
    // behind "b".
    EXPECT_EQ (order, (juce::StringArray { "a", "b", "c" }));
    EXPECT_EQ (first.events,
               (juce::StringArray { "value QRVTarvexCompressorNode_Main_Tone",
                                    "modulator QRVTarvexCompressorNode_Main_Tone 3",
                                    "lock QRVTarvexCompressorNode_Main_Tone" }));
    EXPECT_TRUE (second.events.isEmpty());

    p->removeListener (&second); // never added: nothing happens
    p->removeListener (&b);
    order.clear();
    p->setValue (0.2f);
    // Removing from the middle keeps the order of the remaining listeners.
    EXPECT_EQ (order, (juce::StringArray { "a", "c" }));

    for (auto* l : std::initializer_list<QRVParameter::Listener*> { &a, &c, &first })
        p->removeListener (l);
}

TEST (QRVParameter, FromOtherThreadsNotificationsArriveLaterOnTheMessageThreadMerged)
{
    auto p = makeParameter (depth);
    RecordingListener listener;
    p->addListener (&listener);

    // Joined at once, so the changes are complete before the checks, while the test thread has not
    // yet run its message loop.
    std::thread ([&] {
        for (int i = 0; i <= 1000; ++i)
            p->setValue ((float) i / 1000.0f);

        // Slots 2, 5 and 2 again: repeats merge per slot, so two modulator events are expected,
        // not three or one.
        p->sendModulatorConnectionChangedMessage (2);
        p->sendModulatorConnectionChangedMessage (5);
        p->sendModulatorConnectionChangedMessage (2);
        p->sendLockStateChangedMessage();
    }).join();

    // The values changed at once; the listener hears nothing before the message loop runs.
    EXPECT_EQ (p->getValue(), 1.0f);
    EXPECT_EQ (p->readSmoother(), 1.0f);
    EXPECT_TRUE (listener.events.isEmpty());

    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return listener.events.size() >= 4; }));
    // Keeps pumping for three more poll intervals after the fourth event, so a late duplicate
    // would arrive before the exact comparison below.
    TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs);

    EXPECT_TRUE (listener.allOnMessageThread);
    // The 1001 sets appear as one value event.
    EXPECT_EQ (listener.events,
               (juce::StringArray { "value QRVTarvexCompressorNode_Main_Depth",
                                    "modulator QRVTarvexCompressorNode_Main_Depth 2",
                                    "modulator QRVTarvexCompressorNode_Main_Depth 5",
                                    "lock QRVTarvexCompressorNode_Main_Depth" }));

    // Each later change is told again.
    listener.events.clear();
    std::thread ([&] { p->setValue (0.4f); }).join();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return listener.events.size() == 1; }));

    p->removeListener (&listener);
}

TEST (QRVParameter, SetValueOnTheAudioThreadDoesNotAllocate)
{
    auto p = makeParameter (mix);
    RecordingListener listener;
    p->addListener (&listener);
    p->prepareSmoother (64);

    std::size_t allocations = 0;
    std::thread ([&] {
        // Counting starts inside the thread body, so what std::thread allocates to launch it stays
        // out of the result.
        AllocationCounter::ScopedCount count;

        for (int block = 0; block < 2000; ++block)
        {
            p->setValue ((float) (block % 100) / 100.0f);
            // Half of the 64-step ramp, so the next value arrives while the smoother is still
            // moving.
            p->advanceSmoother (32);
            p->takeChanged();
        }

        // Copied out while the counter is still in scope, and checked after the join.
        allocations = count.getCount();
    }).join();

    EXPECT_EQ (allocations, 0u);
    // The 2000 sets were queued without allocating, yet the listener still hears of them, merged
    // into one event.
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return listener.count ("value") == 1; }));

    p->removeListener (&listener);
}

TEST (QRVParameter, DestroyingAParameterDropsItsQueuedNotifications)
{
    // Declared before the parameters, so it outlives them.
    RecordingListener listener;

    // Destroyed on the message thread and on another thread, each with notifications queued.
    auto onMessageThread = makeParameter (depth);
    auto onOtherThread = makeParameter (mix);
    onMessageThread->addListener (&listener);
    onOtherThread->addListener (&listener);

    std::thread ([&] {
        for (auto* p : { onMessageThread.get(), onOtherThread.get() })
        {
            p->setValue (0.1f);
            p->sendLockStateChangedMessage();
            p->sendModulatorConnectionChangedMessage (1);
        }
    }).join();

    onMessageThread->removeListener (&listener);
    onOtherThread->removeListener (&listener);
    // Destroyed with its messages still queued, as the message loop has not run since the thread
    // posted them.
    onMessageThread.reset();
    std::thread ([&] { onOtherThread.reset(); }).join();

    // Gives the notifier several polls after both parameters are gone; an entry that outlived its
    // parameter would be dealt with here.
    TestEnvironment::pumpMessagesFor (5 * QRVAsyncNotifier::pollIntervalMs);
    EXPECT_TRUE (listener.events.isEmpty());
}
