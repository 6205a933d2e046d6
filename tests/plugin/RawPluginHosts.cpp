/*
 * Drives one instance of a built plug-in module directly, through the VST2 dispatcher or the VST3
 * component and processor. makeHost picks the class, whose constructor opens the module; callers
 * check isOpen, then activate, process blocks and deactivate. The rendering given at construction
 * settles the set-up, while renderAs only stores an atomic that is read later, during the module's
 * request or the next block. Bypass travels with process, and each class remembers the last value
 * to notice a change. SteadyToneBlocks feeds process with the tone and gathers what comes out.
 */
#include "RawPluginHosts.h"

#include "SteadyTone.h"
#include "tests/support/Vst2ModuleHost.h"
#include "Vst3ComponentPair.h"
#include "tests/support/Vst3StereoBlock.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <utility>

namespace RawPluginHosts
{
    using namespace Steinberg;

    constexpr double hostRate = SteadyTone::rate;

    /** The VST2 through its dispatcher: the chunk, effMainsChanged, effSetBypass. Offline, it
        answers the process level request with offline and, as such a host does, sets the
        precision before it resumes and starts the processing after. */
    class Vst2RawHost final : public RawHost
    {
    public:
        Vst2RawHost (Rendering renderingToDo, std::function<void()> answerTimeRequest)
            : rendering (renderingToDo), timeRequest (std::move (answerTimeRequest))
        {
            // Set before the module opens, so a request made during the opening already finds it.
            // The lambda holds this, so the host must stay at its address.
            module.answer = [this] (Vst2::VstInt32 opcode) -> Vst2::VstIntPtr {
                if (opcode == Vst2::audioMasterGetTime && timeRequest)
                    timeRequest();

                // Read afresh at each request, so a renderAs from another thread shows at the next
                // one. Real time falls through to 0, as does the time request, which then gets a
                // null time info even after timeRequest has run.
                if (opcode == Vst2::audioMasterGetCurrentProcessLevel && answeredLevel.load() == Rendering::offline)
                    return Vst2::kVstProcessLevelOffline;

                return 0;
            };

            // A null result means success. The failure is recorded without leaving the
            // constructor, so the object still exists and isOpen must be asked before anything
            // uses the effect.
            if (const auto* failure = module.open (BuildPaths::builtVst2()))
                ADD_FAILURE() << "cannot open " << BuildPaths::builtVst2() << ": " << failure;
        }

        bool isOpen() const override { return module.effect != nullptr; }

        void activate (int largestBlock) override
        {
            // Goes by the rendering from construction, not by answeredLevel: a renderAs before
            // activation changes the answers to the module but not this sequence.
            if (rendering == Rendering::offline)
                module.dispatch (Vst2::effSetProcessPrecision, Vst2::kVstProcessPrecision32);

            module.start ((float) hostRate, largestBlock);

            if (rendering == Rendering::offline)
                module.dispatch (Vst2::effStartProcess);
        }

        void deactivate() override { module.dispatch (Vst2::effMainsChanged, 0); }
        void renderAs (Rendering nextRendering) override { answeredLevel.store (nextRendering); }
        void stopProcessing() override { module.dispatch (Vst2::effStopProcess); }
        void startProcessing() override { module.dispatch (Vst2::effStartProcess); }

        void process (float** inputs, float** outputs, int numSamples, bool bypassed) override
        {
            // The exchange stores the new value and yields the old one, so the opcode goes out
            // only on a change, just ahead of the block it applies to. Blocks with off, on, on,
            // off send 1 before the second and 0 before the fourth; a first block with bypass off
            // sends nothing.
            if (std::exchange (hostBypassed, bypassed) != bypassed)
                module.dispatch (Vst2::effSetBypass, bypassed ? 1 : 0);

            module.process (inputs, outputs, numSamples);
        }

        juce::MemoryBlock getState() override
        {
            // The returned block copies the bytes, so it does not depend on the chunk after the
            // call.
            const auto chunk = module.getChunk();
            return { chunk.data(), chunk.size() };
        }

        void setState (const juce::MemoryBlock& state) override { module.setChunk (state.getData(), state.getSize()); }
        int getLatency() override { return module.effect->initialDelay; }

    private:
        const Rendering rendering;
        std::atomic<Rendering> answeredLevel { rendering }; ///< what the process level request answers
        const std::function<void()> timeRequest;
        // Declared after answeredLevel and timeRequest, so it is destroyed before them and a
        // request made while it goes still finds both.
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
            // Points into this object, so the queue is valid only as long as the change itself.
            return index == 0 ? &queue : nullptr;
        }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

        // The object lives on the stack of process, so the constant counts never lead to a
        // deletion, and a receiver must not keep the pointer after the call.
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
                // Offset 0 puts the switch at the block's first sample, so the whole block falls
                // under the new value.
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
        explicit Vst3RawHost (Rendering renderingToDo)
            : processMode (renderingToDo == Rendering::offline ? Vst::kOffline : Vst::kRealtime)
        {
            // The pair is checked first because the query goes through its component. A successful
            // query hands over a reference that the destructor releases; on failure processor
            // stays null and isOpen returns false.
            if (! pair.isReady()
                || pair.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
            {
                ADD_FAILURE() << "no connected audio component with a processor";
                return;
            }

            // Stops at the first parameter flagged as the bypass; its ID is what every later
            // change is addressed to.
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

            // One stereo bus each way, arranged and switched on here while the component is still
            // inactive, as VST3 asks.
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            processor->setBusArrangements (&stereo, 1, &stereo, 1);
            pair.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
            pair.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        }

        ~Vst3RawHost() override
        {
            // Runs before the members are destroyed, so the component is inactive and the
            // processor reference given back while the pair still exists.
            if (active)
                deactivate();

            if (processor != nullptr)
                processor->release();
        }

        bool isOpen() const override { return processor != nullptr && hasBypass; }

        void activate (int largestBlock) override
        {
            // Takes the fixed processMode, so a renderAs never reaches the set-up, not even at a
            // later activation. The set-up must come before setActive, and processing starts only
            // on an active component.
            Vst::ProcessSetup setup { processMode, Vst::kSample32, largestBlock, hostRate };
            processor->setupProcessing (setup);
            pair.component->setActive (true);
            processor->setProcessing (true);
            active = true;
        }

        void deactivate() override
        {
            // The reverse of activate: processing ends before the component goes inactive.
            processor->setProcessing (false);
            pair.component->setActive (false);
            active = false;
        }

        void stopProcessing() override { processor->setProcessing (false); }
        void renderAs (Rendering rendering) override
        {
            blockMode.store (rendering == Rendering::offline ? Vst::kOffline : Vst::kRealtime);
        }
        void startProcessing() override { processor->setProcessing (true); }

        void process (float** inputs, float** outputs, int numSamples, bool bypassed) override
        {
            Vst3StereoBlock block (inputs, outputs, numSamples);
            block.data.processMode = blockMode.load();
            // Built for each block but attached only when needed. It stands outside the condition
            // because the block keeps a pointer to it until process returns.
            BypassParameterChange bypassChange (bypassId, bypassed);

            // Unlike the VST2 host, the first block sends the value even when bypass is off.
            // Blocks with off, off, on send 0.0, nothing, 1.0. The exchange stands first so that
            // hostBypassed is updated each time. A new activation or setState does not reset
            // bypassSent.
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
            // The stream reads the caller's memory in place, and its constructor wants a non-const
            // pointer. The state goes to the component alone, not to the controller.
            MemoryStream stream (const_cast<void*> (state.getData()), (TSize) state.getSize());
            pair.component->setState (&stream);
        }

        int getLatency() override { return (int) processor->getLatencySamples(); }

    private:
        const int32 processMode; ///< Vst::kRealtime or Vst::kOffline, in the setup and in every block
        // Starts as processMode and then follows renderAs; process reads it once per block, so a
        // block has one mode throughout.
        std::atomic<int32> blockMode { processMode }; ///< the mode each block is sent in
        Vst3ComponentPair pair { BuildPaths::builtVst3Module() };
        Vst::IAudioProcessor* processor = nullptr;
        Vst::ParamID bypassId = 0;
        bool hasBypass = false, active = false;
        bool hostBypassed = false, bypassSent = false;
    };

    // The header declares blockSize before the vectors, so their sizes can read it. They are
    // allocated once and reused by each play.
    SteadyToneBlocks::SteadyToneBlocks (int blockSizeToPlay)
        : blockSize (blockSizeToPlay),
          input { std::vector<float> ((size_t) blockSize), std::vector<float> ((size_t) blockSize) },
          rendered { std::vector<float> ((size_t) blockSize), std::vector<float> ((size_t) blockSize) }
    {
    }

    void SteadyToneBlocks::play (RawHost& host, int start, bool bypassed, juce::AudioBuffer<float>& output)
    {
        // The tone follows the stream position, so consecutive blocks join without a jump. With
        // 512 samples and start 1024, the block carries samples 1024 to 1535 and its output lands
        // at the same indices.
        for (int i = 0; i < blockSize; ++i)
            input[0][(size_t) i] = input[1][(size_t) i] = SteadyTone::at (start + i);

        float* inputs[2] { input[0].data(), input[1].data() };
        float* outputs[2] { rendered[0].data(), rendered[1].data() };
        host.process (inputs, outputs, blockSize, bypassed);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, rendered[channel].data(), blockSize);
    }

    std::unique_ptr<RawHost> makeHost (BuiltPlugins::Format format,
                                       Rendering rendering,
                                       std::function<void()> answerTimeRequest)
    {
        // The VST3 host takes no time request callback, so answerTimeRequest is dropped here. The
        // pointer is set even when the module failed to open.
        if (format == BuiltPlugins::Format::vst3)
            return std::make_unique<Vst3RawHost> (rendering);

        return std::make_unique<Vst2RawHost> (rendering, std::move (answerTimeRequest));
    }
}
