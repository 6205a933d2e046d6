// A host's state call into a playing instance of the built VST3 and VST2, made by small hosts of
// our own through the modules' own interfaces (no JUCE hosting between), each doing what hosts do
// around such a call. It keeps its blocks coming (the control); it sends none during the call: it
// went idle, it stopped processing (effStopProcess, setProcessing (false)), or it holds a lock of
// its own around the call that its audio thread takes for every block (as Ardour does around a
// VST2 preset load) or, in a VST2's block, in its answer to the time request; or it sends them
// late: its audio thread is held off for 250 ms, or its blocks are 8192 or 16384 samples long,
// paced in real time, also 16384 where it announced 256 (the call then comes as a block begins,
// which the instance renders in pieces). The call gives the instance its own state back, that
// state with the next oversampling factor, or that state with the compressor node bypassed (the
// largest jump a state makes), while the instance processes, settled on the host's bypass, or
// inside the bypass crossfade. And a host that restarts the instance at the new latency of a
// factor change: right after the state call, or with the call between its deactivation and
// activation.
//
// Judged on a steady tone: no step across the event larger than 1.5 times the steady output's
// (where the host's switch or the state brings in the dry input beside the processed one, the
// larger of the two); the output comes back to its level; settled on the host's bypass, the output
// is the input delayed by the latency, sample for sample, but for one crossfade from the old delay
// to the new. And how long the call took: where blocks come, no longer than the fade-out and about
// one block period; where none come, at once. The bounds leave a loaded machine 150 ms more than
// either, still short of the 200 ms such calls used to wait for blocks that did not come; the
// figures themselves are printed, a row per case.

#include "BuiltPlugins.h"
#include "SteadyTone.h"
#include "tests/support/Vst2ModuleHost.h"
#include "Vst3ComponentPair.h"
#include "tests/support/Vst3StereoBlock.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace RawHostStateCallTable
{
    using namespace Steinberg;
    using Clock = std::chrono::steady_clock;

    constexpr double hostRate = SteadyTone::rate;
    constexpr float tonePeak = SteadyTone::peak;

    /** The OversamplingFactor the instance starts at (2x), and the latency of each factor. */
    constexpr int startFactor = 1;
    constexpr int latencyOfFactor[] { 0, 31, 38 };

    constexpr double fadeSeconds = 0.04;
    constexpr int crossfadeSamples = 480;

    // A second to settle after the activation (the first fade-in, the compressor's release), then
    // about 107 ms of steady output before the event. After the call has returned, at least 300 ms
    // (a fade-out, a held fade-in and the fade-in take 120 ms), and then until the output has been
    // back at its level for as long as the steady output before. An availability bound only ends
    // a case whose output never comes back.
    constexpr int warmUpSamples = 48000;
    constexpr int steadySamples = 5120;
    constexpr int tailSamples = 14400;
    constexpr int maximumSamples = 12 * 48000;

    /** Back at its level: the last steady window's peak at least this share of the level. */
    constexpr float levelShare = 0.8f;

    constexpr auto heldOffFor = std::chrono::milliseconds (250);

    /** What a loaded machine may add to a call's length (under stress-ng --cpu 8 a call that
        no block held took up to 62 ms). */
    constexpr double allowanceMs = 150.0;

    enum class Host
    {
        blocksComing,                ///< blocks of 256 samples paced in real time throughout (the control)
        idle,                        ///< no block from the event until the call has returned
        stoppedProcessing,           ///< effStopProcess or setProcessing (false) before the call, and back after
        lockAroundTheCall,           ///< the call under a lock that the audio thread takes for every block
        lockInTheTimeAnswer,         ///< the call under a lock that the host's answer to the time request
                                     ///< takes, inside a process call (a VST2 asks in every one)
        audioThreadHeldOff,          ///< no block for 250 ms from the event on, whatever the call does
        blocksOf8192,                ///< announced and paced in real time, 171 ms each
        blocksOf16384,               ///< announced and paced in real time, 341 ms each
        blocksOf16384AnnouncedAs256, ///< the same, announced as 256 samples; the call comes as the
                                     ///< block after the event's begins
    };

    enum class Event
    {
        restore,              ///< the instance's own state
        factorChange,         ///< the own state with the next OversamplingFactor
        nodeBypassSwitch,     ///< the own state with the compressor node bypassed
        restartAfterTheState, ///< a factor change, and at once a deactivation and activation
        stateWhileInactive,   ///< a deactivation, a factor change and an activation
    };

    enum class Mode
    {
        processing,   ///< the host's bypass off throughout
        bypassed,     ///< the host's bypass on from the first block
        midCrossfade, ///< the host's bypass switched on in the last block before the call
    };

    struct StateCallCase
    {
        BuiltPlugins::Format format;
        Host host;
        Event event;
        Mode mode;
    };

    std::string caseName (const StateCallCase& c)
    {
        static const char* hosts[] {
            "BlocksComing", "Idle",         "StoppedProcessing", "LockAroundTheCall",          "LockInTheTimeAnswer",
            "HeldOff",      "BlocksOf8192", "BlocksOf16384",     "BlocksOf16384AnnouncedAs256"
        };
        static const char* events[] { "Restore",
                                      "FactorChange",
                                      "NodeBypassSwitch",
                                      "RestartAfterTheState",
                                      "StateWhileInactive" };
        static const char* modes[] { "Processing", "Bypassed", "MidCrossfade" };
        return std::string (c.format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2") + hosts[(int) c.host]
               + events[(int) c.event] + modes[(int) c.mode];
    }

    bool changesFactor (Event event) { return event != Event::restore && event != Event::nodeBypassSwitch; }

    int blockSizeOf (Host host)
    {
        return host == Host::blocksOf8192                                                 ? 8192
               : host == Host::blocksOf16384 || host == Host::blocksOf16384AnnouncedAs256 ? 16384
                                                                                          : 256;
    }

    /** The largest block the host announces at the activation. */
    int announcedBlockSizeOf (Host host)
    {
        return host == Host::blocksOf16384AnnouncedAs256 ? 256 : blockSizeOf (host);
    }

    /** Whether the host sends no block from the event until the call has returned. */
    bool blocksStopForTheCall (const StateCallCase& c)
    {
        return c.host == Host::idle || c.host == Host::stoppedProcessing || c.host == Host::lockAroundTheCall
               || c.host == Host::lockInTheTimeAnswer || c.host == Host::audioThreadHeldOff
               || c.event == Event::stateWhileInactive;
    }

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    //==============================================================================================
    /**
        The host's own lock: its other thread holds it around the state call, and its audio thread
        takes it around each block, or in its answer to the instance's time request once armed.
        Threading: any thread.
    */
    struct HostLock
    {
        /** The host's answer to a time request: while armed, waits for the lock, once. */
        void answerTimeRequest()
        {
            if (! armed.exchange (false))
                return;

            audioThreadWaits.store (true);
            const std::lock_guard<std::mutex> held (mutex);
        }

        std::mutex mutex;
        std::atomic<bool> armed { false }, audioThreadWaits { false };
    };

    //==============================================================================================
    /**
        A host's side of one instance of a built module, as far as this table needs it. The
        activation sets the rate and the largest block; the host's bypass goes with each block.
        Threading: everything on the host's thread but process(), which one audio thread calls.
    */
    class RawHost
    {
    public:
        virtual ~RawHost() = default;

        virtual bool isOpen() const = 0;
        virtual void activate (int largestBlock) = 0;
        virtual void deactivate() = 0;
        /** Tells the instance that no blocks come for now (effStopProcess, setProcessing (false)). */
        virtual void stopProcessing() = 0;
        virtual void startProcessing() = 0;
        virtual void process (float** inputs, float** outputs, int numSamples, bool bypassed) = 0;
        virtual juce::MemoryBlock getState() = 0;
        virtual void setState (const juce::MemoryBlock& state) = 0;
        virtual int getLatency() = 0;
    };

    /** The VST2 through its dispatcher: the chunk, effMainsChanged, effSetBypass; it answers the
        time request of a process call through the host's lock. */
    class Vst2RawHost final : public RawHost
    {
    public:
        explicit Vst2RawHost (HostLock& hostLock)
        {
            module.answer = [&hostLock] (Vst2::VstInt32 opcode) -> Vst2::VstIntPtr {
                if (opcode == Vst2::audioMasterGetTime)
                    hostLock.answerTimeRequest();

                return 0;
            };

            if (const auto* failure = module.open (TARVEX_BUILT_VST2))
                ADD_FAILURE() << "cannot open " << TARVEX_BUILT_VST2 << ": " << failure;
        }

        bool isOpen() const override { return module.effect != nullptr; }
        void activate (int largestBlock) override { module.start ((float) hostRate, largestBlock); }
        void deactivate() override { module.dispatch (Vst2::effMainsChanged, 0); }
        void stopProcessing() override { module.dispatch (Vst2::effStopProcess); }
        void startProcessing() override { module.dispatch (Vst2::effStartProcess); }

        void process (float** inputs, float** outputs, int numSamples, bool bypassed) override
        {
            if (std::exchange (hostBypassed, bypassed) != bypassed)
                module.dispatch (Vst2::effSetBypass, bypassed ? 1 : 0);

            module.process (inputs, outputs, numSamples);
        }

        juce::MemoryBlock getState() override
        {
            const auto chunk = module.getChunk();
            return { chunk.data(), chunk.size() };
        }

        void setState (const juce::MemoryBlock& state) override { module.setChunk (state.getData(), state.getSize()); }
        int getLatency() override { return module.effect->initialDelay; }

    private:
        Vst2ModuleHost module;
        bool hostBypassed = false;
    };

    /** The host's bypass switch as a VST3 host sends it: one change of the bypass parameter at
        the start of a block. Made for the block it goes with; counts no references. */
    class BypassParameterChange final : public Vst::IParameterChanges
    {
    public:
        BypassParameterChange (Vst::ParamID id, bool on) : queue (id, on ? 1.0 : 0.0) {}

        int32 PLUGIN_API getParameterCount() override { return 1; }
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index == 0 ? &queue : nullptr;
        }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

        tresult PLUGIN_API queryInterface (const TUID, void**) override { return kNoInterface; }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Queue final : Vst::IParamValueQueue
        {
            Queue (Vst::ParamID idToSend, Vst::ParamValue valueToSend) : id (idToSend), value (valueToSend) {}

            Vst::ParamID PLUGIN_API getParameterId() override { return id; }
            int32 PLUGIN_API getPointCount() override { return 1; }
            tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
            {
                sampleOffset = 0;
                pointValue = value;
                return index == 0 ? kResultTrue : kResultFalse;
            }
            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

            tresult PLUGIN_API queryInterface (const TUID, void**) override { return kNoInterface; }
            uint32 PLUGIN_API addRef() override { return 1; }
            uint32 PLUGIN_API release() override { return 1; }

            const Vst::ParamID id;
            const Vst::ParamValue value;
        };

        Queue queue;
    };

    /** The VST3 through its audio component and processor: the component's state, setActive and
        setProcessing, and the bypass parameter that its edit controller flags as the bypass. The
        controller stays connected throughout, as in a host: it follows the parameters. */
    class Vst3RawHost final : public RawHost
    {
    public:
        Vst3RawHost()
        {
            if (! pair.isReady()
                || pair.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
            {
                ADD_FAILURE() << "no connected audio component with a processor";
                return;
            }

            for (int32 index = 0; index < pair.controller->getParameterCount() && ! hasBypass; ++index)
            {
                Vst::ParameterInfo info {};

                if (pair.controller->getParameterInfo (index, info) == kResultOk
                    && (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                {
                    bypassId = info.id;
                    hasBypass = true;
                }
            }

            EXPECT_TRUE (hasBypass) << "the controller flags no parameter as the bypass";

            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            processor->setBusArrangements (&stereo, 1, &stereo, 1);
            pair.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
            pair.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        }

        ~Vst3RawHost() override
        {
            if (active)
                deactivate();

            if (processor != nullptr)
                processor->release();
        }

        bool isOpen() const override { return processor != nullptr && hasBypass; }

        void activate (int largestBlock) override
        {
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, largestBlock, hostRate };
            processor->setupProcessing (setup);
            pair.component->setActive (true);
            processor->setProcessing (true);
            active = true;
        }

        void deactivate() override
        {
            processor->setProcessing (false);
            pair.component->setActive (false);
            active = false;
        }

        void stopProcessing() override { processor->setProcessing (false); }
        void startProcessing() override { processor->setProcessing (true); }

        void process (float** inputs, float** outputs, int numSamples, bool bypassed) override
        {
            Vst3StereoBlock block (inputs, outputs, numSamples);
            BypassParameterChange bypassChange (bypassId, bypassed);

            if (std::exchange (hostBypassed, bypassed) != bypassed || ! bypassSent)
            {
                block.data.inputParameterChanges = &bypassChange;
                bypassSent = true;
            }

            processor->process (block.data);
        }

        juce::MemoryBlock getState() override
        {
            MemoryStream stream;
            pair.component->getState (&stream);
            return { stream.getData(), (size_t) stream.getSize() };
        }

        void setState (const juce::MemoryBlock& state) override
        {
            MemoryStream stream (const_cast<void*> (state.getData()), (TSize) state.getSize());
            pair.component->setState (&stream);
        }

        int getLatency() override { return (int) processor->getLatencySamples(); }

    private:
        Vst3ComponentPair pair { TARVEX_BUILT_VST3_MODULE };
        Vst::IAudioProcessor* processor = nullptr;
        Vst::ParamID bypassId = 0;
        bool hasBypass = false, active = false;
        bool hostBypassed = false, bypassSent = false;
    };

    std::unique_ptr<RawHost> makeHost (BuiltPlugins::Format format, HostLock& hostLock)
    {
        if (format == BuiltPlugins::Format::vst3)
            return std::make_unique<Vst3RawHost>();

        return std::make_unique<Vst2RawHost> (hostLock);
    }

    //==============================================================================================
    /**
        The host's audio thread: plays the tone through the instance block after block, flat out
        until the event's block (the last before the call), paced in real time from there on, and
        keeps the output. After the event's block it does what the case's host does: goes on, waits
        until the host's thread lets it (idle, stopped, the lock, the inactive instance), or is
        held off. The host's thread may also stop it between two blocks for a restart. It ends
        once the call has returned, the tail has passed and the output is back at its level.
        Threading: made, started, steered and read on the host's thread; the audio thread shares
        with it the hand-over below and the host's lock.
    */
    class AudioThread
    {
    public:
        AudioThread (RawHost& hostToPlay, HostLock& lock, const StateCallCase& eventCase)
            : host (hostToPlay),
              hostLock (lock),
              param (eventCase),
              blockSize (blockSizeOf (eventCase.host)),
              eventBlock ((warmUpSamples + steadySamples + blockSize - 1) / blockSize),
              output (2, maximumSamples + blockSize)
        {
            output.clear();
        }

        /** A case that ends early stops the blocks where they are. */
        ~AudioThread()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stopping.store (true);
                blocksMayGoOn = true;
                pauseAsked = false;
            }

            changed.notify_all();

            if (thread.joinable())
                thread.join();
        }

        void start()
        {
            thread = std::thread ([this] {
                playAll();
                set ([this] { finished = true; });
            });
        }

        /** Waits until the event's block has been rendered. */
        void waitForTheEventBlock()
        {
            waitFor ([this] { return eventBlockRendered; });
        }

        /** Waits until the block after the event's is about to be rendered. */
        void waitForTheBlockAfterTheEvents()
        {
            waitFor ([this] { return blockAfterTheEventsBegins; });
        }

        /** Lets an audio thread that waits after the event's block go on. */
        void letBlocksGoOn()
        {
            set ([this] { blocksMayGoOn = true; });
        }

        /** Stops the audio thread before its next block and waits until it is stopped there. */
        void pauseBlocks()
        {
            set ([this] { pauseAsked = true; });
            waitFor ([this] { return paused; });
        }

        void resumeBlocks()
        {
            set ([this] { pauseAsked = false; });
        }

        /** From the next block that begins, the tail counts. */
        void callReturned() { callDone.store (true); }

        void join() { thread.join(); }

        int getBlockSize() const { return blockSize; }
        /** Where the output starts to change: the event's block mid-crossfade, else the next one. */
        int getChangeStart() const
        {
            return (param.mode == Mode::midCrossfade ? eventBlock : eventBlock + 1) * blockSize;
        }
        int getEnd() const { return samplesRendered; }
        bool cameBackToLevel() const { return backAtLevel; }
        const juce::AudioBuffer<float>& getOutput() const { return output; }

    private:
        template <typename Condition>
        void waitFor (Condition condition)
        {
            // An audio thread that has ended (a case gone wrong) waits for nothing more.
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [&] { return condition() || finished; });
        }

        template <typename Change>
        void set (Change change)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                change();
            }

            changed.notify_all();
        }

        bool bypassedAt (int block) const
        {
            return param.mode == Mode::bypassed || (param.mode == Mode::midCrossfade && block >= eventBlock);
        }

        /** The level the output comes back to: the input's where the host's bypass or the state
            lets the dry input through, the steady output's otherwise. */
        float levelAfter (float steadyPeak) const
        {
            if (param.mode != Mode::processing)
                return tonePeak;

            return param.event == Event::nodeBypassSwitch ? juce::jmin (steadyPeak, tonePeak) : steadyPeak;
        }

        void playAll()
        {
            std::vector<float> input[2] { std::vector<float> ((size_t) blockSize),
                                          std::vector<float> ((size_t) blockSize) };
            std::vector<float> rendered[2] { std::vector<float> ((size_t) blockSize),
                                             std::vector<float> ((size_t) blockSize) };
            float* inputs[2] { input[0].data(), input[1].data() };
            float* outputs[2] { rendered[0].data(), rendered[1].data() };

            const auto period = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> ((double) blockSize / hostRate));
            auto due = Clock::now();
            int tailFrom = -1;
            float level = 0.0f;

            for (int index = 0; (index + 1) * blockSize <= maximumSamples; ++index)
            {
                if (index >= eventBlock)
                {
                    due += period;
                    std::this_thread::sleep_until (due);
                }
                else
                {
                    due = Clock::now();
                }

                if (waitWhilePaused())
                    due = Clock::now();

                if (stopping.load())
                    return;

                const auto start = index * blockSize;

                if (tailFrom < 0 && callDone.load())
                    tailFrom = start;

                for (int i = 0; i < blockSize; ++i)
                    input[0][(size_t) i] = input[1][(size_t) i] = SteadyTone::at (start + i);

                if (index == eventBlock + 1)
                    set ([this] { blockAfterTheEventsBegins = true; });

                {
                    std::unique_lock<std::mutex> held (hostLock.mutex, std::defer_lock);

                    if (param.host == Host::lockAroundTheCall)
                        held.lock();

                    host.process (inputs, outputs, blockSize, bypassedAt (index));
                }

                for (int channel = 0; channel < 2; ++channel)
                    output.copyFrom (channel, start, rendered[channel].data(), blockSize);

                samplesRendered = start + blockSize;

                if (index == eventBlock - 1)
                    level = levelAfter (output.getMagnitude (0, samplesRendered - steadySamples, steadySamples));

                // A host whose blocks stopped or were held off goes on from when they come again.
                if (index == eventBlock && afterTheEventBlock())
                    due = Clock::now();

                if (tailFrom < 0)
                    continue;

                backAtLevel =
                    output.getMagnitude (0, samplesRendered - steadySamples, steadySamples) >= levelShare * level;

                if (samplesRendered >= tailFrom + tailSamples && backAtLevel)
                    return;
            }
        }

        /** Tells the host's thread, and waits or is held off as the case's host; whether it did. */
        bool afterTheEventBlock()
        {
            set ([this] { eventBlockRendered = true; });

            if (param.host == Host::audioThreadHeldOff)
                std::this_thread::sleep_for (heldOffFor);
            else if (blocksStopForTheCall (param))
                waitFor ([this] { return blocksMayGoOn; });

            return blocksStopForTheCall (param);
        }

        /** Waits here while the host's thread has the blocks stopped; whether it did. */
        bool waitWhilePaused()
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (! pauseAsked)
                return false;

            paused = true;
            changed.notify_all();
            changed.wait (lock, [this] { return ! pauseAsked; });
            paused = false;
            return true;
        }

        RawHost& host;
        HostLock& hostLock;
        const StateCallCase param;
        const int blockSize;
        const int eventBlock;
        juce::AudioBuffer<float> output;
        std::thread thread;

        std::mutex mutex;
        std::condition_variable changed;
        bool eventBlockRendered = false, blockAfterTheEventsBegins = false, blocksMayGoOn = false, pauseAsked = false,
             paused = false, finished = false;
        std::atomic<bool> callDone { false }, stopping { false };

        // Written by the audio thread, read once it has been joined.
        int samplesRendered = 0;
        bool backAtLevel = false;
    };

    //==============================================================================================
    class StateCallInRawHosts : public ::testing::TestWithParam<StateCallCase>
    {};

    TEST_P (StateCallInRawHosts, ReturnsWithoutWaitingForBlocksThatDoNotComeAndMakesNoStep)
    {
        const auto param = GetParam();
        HostLock hostLock;
        const auto host = makeHost (param.format, hostLock);
        ASSERT_TRUE (host->isOpen());

        // The factor is restored before the first activation, as a host opens a session.
        auto opening = host->getState();
        ASSERT_GT (BuiltPlugins::setOversamplingFactor (opening, startFactor), 0);
        host->setState (opening);

        AudioThread audio (*host, hostLock, param);
        const auto blockSize = audio.getBlockSize();
        const auto announcedBlockSize = announcedBlockSizeOf (param.host);
        host->activate (announcedBlockSize);
        const auto latencyBefore = host->getLatency();
        ASSERT_EQ (latencyBefore, latencyOfFactor[startFactor]);

        audio.start();
        audio.waitForTheEventBlock();

        // The instance's own state as it is now: a VST3's holds the host's bypass too, which it
        // restores.
        auto state = host->getState();
        const auto factorAfter = changesFactor (param.event) ? (startFactor + 1) % 3 : startFactor;

        if (changesFactor (param.event))
        {
            ASSERT_GT (BuiltPlugins::setOversamplingFactor (state, factorAfter), 0);
        }

        if (param.event == Event::nodeBypassSwitch)
        {
            ASSERT_EQ (BuiltPlugins::setCompressorNodeBypassed (state, true), 1);
        }

        double callMs = 0.0, restartMs = -1.0;
        const auto timedCall = [&] {
            const auto began = Clock::now();
            host->setState (state);
            callMs = millisecondsSince (began);
        };

        switch (param.event)
        {
            case Event::restartAfterTheState:
            {
                timedCall();

                // The host restarts the instance on the new latency at once, its blocks stopped.
                audio.pauseBlocks();
                const auto began = Clock::now();
                host->deactivate();
                host->activate (announcedBlockSize);
                restartMs = millisecondsSince (began);
                audio.resumeBlocks();
                break;
            }

            case Event::stateWhileInactive:
            {
                const auto began = Clock::now();
                host->deactivate();
                timedCall();
                host->activate (announcedBlockSize);
                restartMs = millisecondsSince (began);
                audio.letBlocksGoOn();
                break;
            }

            case Event::restore:
            case Event::factorChange:
            case Event::nodeBypassSwitch:
                switch (param.host)
                {
                    case Host::idle:
                        timedCall();
                        audio.letBlocksGoOn();
                        break;

                    case Host::stoppedProcessing:
                        host->stopProcessing();
                        timedCall();
                        host->startProcessing();
                        audio.letBlocksGoOn();
                        break;

                    case Host::lockAroundTheCall:
                    {
                        // The audio thread goes on to its next block only once the lock is held.
                        const std::lock_guard<std::mutex> held (hostLock.mutex);
                        audio.letBlocksGoOn();
                        timedCall();
                        break;
                    }

                    case Host::lockInTheTimeAnswer:
                    {
                        // The call begins once the audio thread, inside its next block, waits for
                        // the lock in the answer to its time request.
                        const std::lock_guard<std::mutex> held (hostLock.mutex);
                        hostLock.armed.store (true);
                        audio.letBlocksGoOn();

                        const auto giveUp = Clock::now() + std::chrono::seconds (10);

                        while (! hostLock.audioThreadWaits.load() && Clock::now() < giveUp)
                            std::this_thread::yield();

                        EXPECT_TRUE (hostLock.audioThreadWaits.load()) << "no time request in the process call";
                        timedCall();
                        break;
                    }

                    case Host::blocksComing:
                    case Host::audioThreadHeldOff:
                    case Host::blocksOf8192:
                    case Host::blocksOf16384: timedCall(); break;

                    case Host::blocksOf16384AnnouncedAs256:
                        audio.waitForTheBlockAfterTheEvents();
                        timedCall();
                        break;
                }
                break;
        }

        audio.callReturned();
        const auto latencyAfter = host->getLatency();
        audio.join();

        EXPECT_EQ (latencyAfter, latencyOfFactor[factorAfter]);
        EXPECT_TRUE (audio.cameBackToLevel())
            << "the output was not back at its level after " << maximumSamples / hostRate << " s";

        const auto& output = audio.getOutput();
        const auto end = audio.getEnd();
        const auto changeStart = audio.getChangeStart();
        const auto steadyAfterStart = end - steadySamples;
        const auto steadyBefore = SteadyTone::largestStep (output, changeStart - steadySamples, changeStart).size;
        const auto steadyAfter = SteadyTone::largestStep (output, steadyAfterStart, end).size;
        const auto across = SteadyTone::largestStep (output, changeStart, steadyAfterStart);

        // The steady step of the configuration before the event; where the event leaves another
        // factor, the larger of the steady steps before and after it; where the dry input is
        // heard beside the processed output (the host's switch mid-crossfade, a state that
        // bypasses the node), the larger of theirs.
        auto steady = changesFactor (param.event) ? juce::jmax (steadyBefore, steadyAfter) : steadyBefore;

        if (param.mode == Mode::midCrossfade || param.event == Event::nodeBypassSwitch)
            steady = juce::jmax (steady, SteadyTone::ownStep());

        // Settled on the bypass, every sample is the input delayed by the latency before the event
        // or the one after it; while the delay moves, for no longer than a crossfade, a sample may
        // lie between the two.
        const auto checksPassThrough = param.mode == Mode::bypassed;
        const auto delays = checksPassThrough ? SteadyTone::compareWithDelayedTone (output,
                                                                                    changeStart - steadySamples,
                                                                                    end,
                                                                                    latencyBefore,
                                                                                    latencyOfFactor[factorAfter])
                                              : SteadyTone::DelayedToneComparison();
        const auto samplesBetween = delays.samplesBetween();
        const auto ratio = across.size / juce::jmax (steady, 1.0e-6f);

        // Where blocks come, the fade-out and about one block period: the wait follows the blocks
        // while each begins within one and a half periods (and 2 ms) of the last. Where none
        // come, at once.
        const auto periodMs = 1000.0 * blockSize / hostRate;
        const auto boundMs =
            allowanceMs + (blocksStopForTheCall (param) ? 0.0 : 1000.0 * fadeSeconds + 1.5 * periodMs + 2.0);

        std::cout << "[ measured ] " << caseName (param) << ": call " << juce::String (callMs, 1) << " ms";

        if (restartMs >= 0.0)
            std::cout << " (deactivation to activation " << juce::String (restartMs, 1) << " ms)";

        std::cout << "; largest step " << juce::String (across.size, 4) << " = " << juce::String (ratio, 2)
                  << "x the steady " << juce::String (steady, 4) << " (at sample " << across.at - changeStart
                  << " of the change, " << juce::String (output.getSample (0, across.at - 1), 4) << " -> "
                  << juce::String (output.getSample (0, across.at), 4) << ")";

        if (checksPassThrough)
            std::cout << "; bypassed deviation " << delays.worstDeviation << ", between the delays for "
                      << samplesBetween << " samples";

        std::cout << std::endl;

        EXPECT_LE (callMs, boundMs);
        EXPECT_GT (steadyBefore, 0.01f);
        EXPECT_LE (across.size, 1.5f * steady)
            << "steady " << steadyBefore << " before and " << steadyAfter << " after";

        if (checksPassThrough)
        {
            EXPECT_LE (samplesBetween, crossfadeSamples)
                << "the delay moved from sample " << (delays.firstBetween - changeStart) << " to "
                << (delays.lastBetween - changeStart) << " of the change";
            EXPECT_EQ (delays.worstDeviation, 0.0f)
                << "at sample " << (delays.worstAt - changeStart) << " of the change";
        }
    }

    std::vector<StateCallCase> allCases()
    {
        std::vector<StateCallCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto mode : { Mode::processing, Mode::bypassed, Mode::midCrossfade })
            {
                for (int host = 0; host <= (int) Host::blocksOf16384AnnouncedAs256; ++host)
                    for (const auto event : { Event::restore, Event::factorChange, Event::nodeBypassSwitch })
                        // A VST3 gets the time with the block: it asks the host nothing there.
                        if (format == BuiltPlugins::Format::vst2 || (Host) host != Host::lockInTheTimeAnswer)
                            cases.push_back ({ format, (Host) host, event, mode });

                // A restart stops the blocks itself: only the host that sends them otherwise.
                for (const auto event : { Event::restartAfterTheState, Event::stateWhileInactive })
                    cases.push_back ({ format, Host::blocksComing, event, mode });
            }

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsHostsEventsAndModes,
                              StateCallInRawHosts,
                              ::testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });
}
