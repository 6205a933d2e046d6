/*
 * Raises audio to a multiple of the host's rate through a chain of half-band stages, each doubling
 * it, and brings it back down through the same stages in reverse. prepare() sets the chain's
 * length, from which the factor, latency and MIDI offsets follow; it must come before any block.
 * For each chunk, processSamplesUp() returns a view of the fastest stage's block, which
 * processSamplesDown() then filters back to the host's length. MIDI takes the same way: events are
 * moved to oversampled positions and later by the up filters' delay, then back to host positions
 * and later by the down filters' delay. Events pushed past the end wait in pending buffers for the
 * next chunk or host block.
 */
#include "processor/processing/QRVOversampler.h"

#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVHalfBandStage.h"
#include "dsp/QRVHotPath.h"

#include <cmath>
#include <limits>

namespace
{
    // Both reserves are in bytes of MIDI data, not in events.
    constexpr size_t oversampledMidiReserve = 512;
    constexpr size_t pendingMidiReserve = 128;

    /** Half the order of each stage's filter (its group delay at the stage's output rate),
        divided by the factor reached at that stage and summed: the delay in host samples. */
    template <typename OrderOfStage>
    int sumStageDelays (const std::vector<std::unique_ptr<QRVHalfBandStage>>& stages,
                        int numStages,
                        OrderOfStage orderOf)
    {
        // Rounded once at the end, so the stages' fractions add up first: orders 40 and 20 give 40
        // * 0.5 / 2 + 20 * 0.5 / 4 = 12.5, which becomes 13.
        double delay = 0.0;
        int cumulativeFactor = 1;

        for (int index = 0; index < numStages; ++index)
        {
            cumulativeFactor *= 2;
            delay += (double) orderOf (*stages[(size_t) index]) * 0.5 / (double) cumulativeFactor;
        }

        return (int) std::lround (delay);
    }
}

// The first stage gets transitions half as wide as the later ones, and each later stage gives up 8
// dB of stopband: stage 0 has 0.06, -70, 0.075 and -60, stage 1 has 0.12, -62, 0.15 and -52.
QRVOversampler::StageFilter QRVOversampler::getStageFilter (int stageIndex) noexcept
{
    const bool first = stageIndex == 0;
    const auto shallower = 8.0f * (float) stageIndex;

    return { first ? 0.06f : 0.12f, -70.0f + shallower, first ? 0.075f : 0.15f, -60.0f + shallower };
}

QRVOversampler::QRVOversampler (QRVProcessorInterface* processorInterface) : QRVProcessorAccess (processorInterface) {}

QRVOversampler::~QRVOversampler() = default;

void QRVOversampler::prepare (double sampleRate, int maximumBlockSize, int numStages)
{
    // Null until the next processSamplesUp(), so that without stages processSamplesDown() copies
    // nothing from an earlier preparation's buffers.
    channelPointers.fill (nullptr);
    factor = 1;
    oversampledSampleRate = sampleRate;
    oversampledBlockSize = maximumBlockSize;
    latency = 0.0f;
    activeStages = juce::jmax (0, numStages);

    // A stage's design depends only on its place, so the stages built once stay for later
    // preparations, which then (often on the audio thread) neither design nor free filters.
    for (int index = 0; index < activeStages; ++index)
    {
        // The vector only grows, so after a preparation with fewer stages it holds more than are
        // in use; loops over it must stop at activeStages, not at its size.
        if ((size_t) index == stages.size())
        {
            const auto spec = getStageFilter (index);
            stages.push_back (std::make_unique<QRVHalfBandStage> (numInputChannels,
                                                                  spec.upTransitionWidth,
                                                                  spec.upStopbandDb,
                                                                  spec.downTransitionWidth,
                                                                  spec.downStopbandDb));
        }

        auto& stage = *stages[(size_t) index];
        // Prepared with the size of the block that enters it, so before the doubling below: for
        // 512 samples and two stages, stage 0 gets 512 and stage 1 gets 1024, and
        // oversampledBlockSize ends at 2048.
        stage.prepare (oversampledBlockSize);

        factor *= 2;
        oversampledSampleRate *= 2.0;
        oversampledBlockSize *= 2;

        // Summed in float, stage by stage, exactly as JUCE's dsp::Oversampling reports it.
        latency += stage.getLatencyInSamples() / (float) factor;
    }

    prepared = true;

    // Reserved here so that ordinary blocks need not allocate; clearing keeps the storage. Held
    // events must go too, since pending input positions count samples at the factor just replaced.
    oversampledMidi.ensureSize (oversampledMidiReserve);
    pendingInputMidi.ensureSize (pendingMidiReserve);
    pendingOutputMidi.ensureSize (pendingMidiReserve);
    oversampledMidi.clear();
    pendingInputMidi.clear();
    pendingOutputMidi.clear();

    // Two separate offsets, both in host samples, because the up and down filters have different
    // orders.
    inputMidiOffset = sumStageDelays (stages, activeStages, [] (const QRVHalfBandStage& s) { return s.getUpOrder(); });
    outputMidiOffset =
        sumStageDelays (stages, activeStages, [] (const QRVHalfBandStage& s) { return s.getDownOrder(); });
}

// Touches the filters in use only; held MIDI stays until prepare().
void QRVOversampler::reset() noexcept
{
    for (int index = 0; index < activeStages; ++index)
        stages[(size_t) index]->reset();
}

// The returned buffer owns nothing: it refers to the last stage's block or, without stages, to the
// input itself, so writing to it then changes the input in place. The input needs two channels.
QRV_HOT_PATH juce::AudioBuffer<float>& QRVOversampler::processSamplesUp (float* const* input, int numSamples) noexcept
{
    jassert (prepared);
    auto* const* block = input;
    auto length = numSamples;

    for (int index = 0; index < activeStages; ++index)
    {
        auto& stage = *stages[(size_t) index];
        stage.processUp (block, numInputChannels, length);
        block = stage.getBlock();
        length *= 2;
    }

    channelPointers = { block[0], block[1] };
    oversampledBlock.setDataToReferTo (channelPointers.data(), (int) channelPointers.size(), length);
    return oversampledBlock;
}

QRV_HOT_PATH void QRVOversampler::processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept
{
    const auto channels = juce::jmin (numChannels, numOutputChannels);

    if (activeStages == 0)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* block = channelPointers[(size_t) channel];

            // Without stages the output is often the very memory that was rendered into, and then
            // there is nothing to copy.
            if (block != nullptr && block != output[channel])
                QRVFewSampleCopy::copy (output[channel], block, numSamples);
        }

        return;
    }

    // From the fastest stage down, each into the block of the stage before it.
    auto length = numSamples * factor / 2;

    // The length is what a stage puts out, not what it takes in: for 64 host samples at factor 4,
    // stage 1 writes 128 into stage 0's block, and stage 0 then writes the 64 after the loop. The
    // early return above keeps activeStages - 1 from wrapping round.
    for (auto index = (size_t) activeStages - 1; index > 0; --index)
    {
        stages[index]->processDown (stages[index - 1]->getBlock(), channels, length);
        length /= 2;
    }

    stages.front()->processDown (output, channels, numSamples);
}

double QRVOversampler::getLatencyInHostSamples() const noexcept { return (double) latency; }

double QRVOversampler::getLatencyInHostSamples (int numStages)
{
    // Summed as prepare() sums it, so both give the same value.
    static const auto latencies = [] {
        // Designed once, at the first call, which therefore builds filters and allocates; later
        // calls only read the table. Entry 0 stays zero, for no stages.
        std::array<float, 3> result {};
        float sum = 0.0f;
        int rate = 1;

        for (int index = 0; index < (int) result.size() - 1; ++index)
        {
            const auto spec = getStageFilter (index);
            const QRVHalfBandStage stage (2,
                                          spec.upTransitionWidth,
                                          spec.upStopbandDb,
                                          spec.downTransitionWidth,
                                          spec.downStopbandDb);
            rate *= 2;
            sum += stage.getLatencyInSamples() / (float) rate;
            result[(size_t) index + 1] = sum;
        }

        return result;
    }();

    // Stage counts outside 0 to 2 take the nearest entry.
    return (double) latencies[(size_t) juce::jlimit (0, (int) latencies.size() - 1, numStages)];
}

// Events at negative positions are dropped, and the source ends empty, so the two buffers must be
// different ones.
void QRVOversampler::moveNonNegativeEvents (juce::MidiBuffer& from, juce::MidiBuffer& to, int offset)
{
    for (const auto event : from)
        if (event.samplePosition >= 0)
            to.addEvent (event.data, event.numBytes, event.samplePosition + offset);

    from.clear();
}

QRV_HOT_PATH void QRVOversampler::collectInputMidi (const juce::MidiBuffer& hostMidi,
                                                    int hostStart,
                                                    int numSamples,
                                                    bool lastChunk)
{
    // Cleared even when nothing is to be collected, or the last chunk's events would play again.
    oversampledMidi.clear();

    // Most blocks carry no MIDI and none is held back: then there is nothing to collect.
    if (! (pendingInputMidi.isEmpty() && hostMidi.isEmpty()))
        _collectInputEvents (hostMidi, hostStart, numSamples, lastChunk);
}

// Out of line, so the event loops stay away from the code every block runs.
[[gnu::noinline]] void QRVOversampler::_collectInputEvents (const juce::MidiBuffer& hostMidi,
                                                            int hostStart,
                                                            int numSamples,
                                                            bool lastChunk)
{
    const auto m = numSamples * factor;
    // The last chunk has no upper limit, so events stamped at or past the host block's end reach
    // it too.
    const auto chunkEnd = lastChunk ? std::numeric_limits<int>::max() : hostStart + numSamples;

    // Held events go in first, so they stay ahead of new ones at the same position.
    moveNonNegativeEvents (pendingInputMidi, oversampledMidi, 0);

    for (const auto event : hostMidi)
    {
        if (event.samplePosition < hostStart || event.samplePosition >= chunkEnd)
            continue;

        const auto p = event.samplePosition - hostStart;

        // Without stages no filter delays the audio, so positions stay as they are and nothing is
        // held back.
        if (factor == 1)
        {
            if (p < m)
                oversampledMidi.addEvent (event.data, event.numBytes, p);

            continue;
        }

        // Delayed in host samples first, then scaled. With an offset of 13, factor 4 and 64
        // samples, an event at 60 lands at 292; the chunk ends at 256, so it waits at position 36
        // of the next.
        const auto q = (p + inputMidiOffset) * factor;

        if (q >= m)
            pendingInputMidi.addEvent (event.data, event.numBytes, q - m);
        else
            oversampledMidi.addEvent (event.data, event.numBytes, q);
    }
}

void QRVOversampler::collectOutputMidi (juce::MidiBuffer& destination,
                                        int hostStart,
                                        int numSamples,
                                        int hostBlockLength)
{
    // Held output events count from the start of a host block, so only the block's first chunk may
    // release them.
    if (hostStart == 0)
        moveNonNegativeEvents (pendingOutputMidi, destination, 0);

    for (const auto event : oversampledMidi)
    {
        const auto p = event.samplePosition;

        if (factor == 1)
        {
            if (p >= 0 && p < numSamples)
                destination.addEvent (event.data, event.numBytes, hostStart + p);

            continue;
        }

        if (p < 0 || p >= numSamples * factor)
            continue;

        // The division rounds down to the host sample the event falls in: at factor 4, position
        // 255 of a chunk starting at 64 gives 64 + 63, plus the offset.
        const auto q = hostStart + p / factor + outputMidiOffset;

        // Measured against the whole host block, not the chunk: an event delayed into a later
        // chunk of the same block can be written now, and only one past the block's end has to
        // wait.
        if (q >= hostBlockLength)
            pendingOutputMidi.addEvent (event.data, event.numBytes, q - hostBlockLength);
        else
            destination.addEvent (event.data, event.numBytes, q);
    }
}
