#include "dsp/QRVHalfBandStage.h"

#include <juce_dsp/juce_dsp.h>
#include <algorithm>
#include <cstring>

#include "dsp/QRVFloatVectors.h"

namespace
{
    using namespace QRVFloatVectors;

    /** One output of a symmetric filter: the sum over m of taps[m] x (older[m] + newer[-m]),
        added up from m = 0, which is the order JUCE's equiripple stage uses. */
    inline float pairSum (const float* older, const float* newer, const float* taps, int numTaps) noexcept
    {
        auto sum = 0.0f;

        for (int m = 0; m < numTaps; ++m)
            sum += (older[m] + newer[-m]) * taps[m];

        return sum;
    }

    /** pairSum for 4 x numVectors consecutive outputs at once, each lane adding in the same order;
        the vectors are independent, so their additions overlap in the processor. */
    template <size_t numVectors>
    inline void pairSums (const float* older,
                          const float* newer,
                          const float* taps,
                          int numTaps,
                          Float4 (&sums)[numVectors]) noexcept
    {
        for (auto& s : sums)
            s = Float4 {};

        for (int m = 0; m < numTaps; ++m)
        {
            const auto tap = broadcast (taps[m]);

            for (size_t v = 0; v < numVectors; ++v)
                sums[v] +=
                    (load (Vector {}, older + 4 * (int) v + m) + load (Vector {}, newer + 4 * (int) v - m)) * tap;
        }
    }

    /** Works out pairSum for as many whole groups of 4 outputs from the start as numSamples holds,
        16 at a time while it can, and hands each group with its index to store. Returns how many
        outputs were done. */
    template <typename Store>
    int pairSumsInGroups (const float* older,
                          const float* newer,
                          const float* taps,
                          int numTaps,
                          int numSamples,
                          Store&& store) noexcept
    {
        int i = 0;

        for (; i + 16 <= numSamples; i += 16)
        {
            Float4 sums[4];
            pairSums (older + i, newer + i, taps, numTaps, sums);

            for (int v = 0; v < 4; ++v)
                store (sums[v], i + 4 * v);
        }

        for (; i + 4 <= numSamples; i += 4)
        {
            Float4 sums[1];
            pairSums (older + i, newer + i, taps, numTaps, sums);
            store (sums[0], i);
        }

        return i;
    }

    /** Even outputs from the symmetric side taps, odd ones from the centre tap alone: input holds
        historyLength samples of history followed by numSamples new ones (all times 2). */
    void upsample (const float* input,
                   int historyLength,
                   const float* taps,
                   int numTaps,
                   float centreTap,
                   float* output,
                   int numSamples) noexcept
    {
        const auto* newer = input + historyLength;
        const auto* centre = input + numTaps;
        const auto centreTaps = broadcast (centreTap);

        auto i = pairSumsInGroups (input, newer, taps, numTaps, numSamples, [&] (Float4 even, int at) {
            const auto odd = load (Vector {}, centre + at) * centreTaps;
            store (Vector {}, output + 2 * at, __builtin_shufflevector (even, odd, 0, 4, 1, 5));
            store (Vector {}, output + 2 * at + 4, __builtin_shufflevector (even, odd, 2, 6, 3, 7));
        });

        for (; i < numSamples; ++i)
        {
            output[2 * i] = pairSum (input + i, newer + i, taps, numTaps);
            output[2 * i + 1] = centre[i] * centreTap;
        }
    }

    /** Each output from the side taps over the even inputs, then plus the centre tap times the
        odd one: even and odd hold their histories followed by numSamples new samples each. */
    void downsample (const float* even,
                     int evenHistory,
                     const float* odd,
                     const float* taps,
                     int numTaps,
                     float centreTap,
                     float* output,
                     int numSamples) noexcept
    {
        const auto* newer = even + evenHistory;
        const auto centreTaps = broadcast (centreTap);

        auto i = pairSumsInGroups (even, newer, taps, numTaps, numSamples, [&] (Float4 sum, int at) {
            store (Vector {}, output + at, sum + load (Vector {}, odd + at) * centreTaps);
        });

        for (; i < numSamples; ++i)
            output[i] = pairSum (even + i, newer + i, taps, numTaps) + odd[i] * centreTap;
    }

    /** Splits 2 x numSamples interleaved samples into their even and odd ones. */
    void deinterleave (const float* input, float* even, float* odd, int numSamples) noexcept
    {
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto a = load (Vector {}, input + 2 * i);
            const auto b = load (Vector {}, input + 2 * i + 4);
            store (Vector {}, even + i, __builtin_shufflevector (a, b, 0, 2, 4, 6));
            store (Vector {}, odd + i, __builtin_shufflevector (a, b, 1, 3, 5, 7));
        }

        for (; i < numSamples; ++i)
        {
            even[i] = input[2 * i];
            odd[i] = input[2 * i + 1];
        }
    }

    /** Moves the last historyLength of the historyLength + numSamples samples to the front. */
    void keepHistory (std::vector<float>& samples, int historyLength, int numSamples) noexcept
    {
        std::memmove (samples.data(), samples.data() + numSamples, sizeof (float) * (size_t) historyLength);
    }
}

//==============================================================================
QRVHalfBandStage::HalfBand QRVHalfBandStage::design (float transitionWidth, float stopbandDb)
{
    const auto coefficients =
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const auto order = (int) coefficients->getFilterOrder();
    const auto* taps = coefficients->getRawCoefficients();

    // The design's order is always 2 more than a multiple of 4: the centre tap has an odd index
    // and the non-zero side taps sit at the even ones.
    jassert (order % 4 == 2);

    HalfBand result;
    result.order = order;
    result.centreTap = taps[order / 2];

    for (int k = 0; k < order / 2; k += 2)
        result.sideTaps.push_back (taps[k]);

    return result;
}

QRVHalfBandStage::QRVHalfBandStage (int channels,
                                    float upTransitionWidth,
                                    float upStopbandDb,
                                    float downTransitionWidth,
                                    float downStopbandDb)
    : numChannels (channels),
      up (design (upTransitionWidth, upStopbandDb)),
      down (design (downTransitionWidth, downStopbandDb)),
      upOrder (up.order),
      downOrder (down.order)
{
    prepare (0);
}

void QRVHalfBandStage::prepare (int maximumInputSamples)
{
    if (maximumInputSamples > capacity || upInput.empty())
    {
        capacity = juce::jmax (0, maximumInputSamples);

        const auto sized = [this] (int length) {
            return std::vector<std::vector<float>> ((size_t) numChannels, std::vector<float> ((size_t) length));
        };

        upInput = sized (upHistory() + capacity);
        downEven = sized (downEvenHistory() + capacity);
        downOdd = sized (downOddHistory() + capacity);
        block = sized (2 * capacity);
        blockPointers.clear();

        for (auto& channel : block)
            blockPointers.push_back (channel.data());
    }

    reset();
}

void QRVHalfBandStage::reset() noexcept
{
    for (auto* channels : { &upInput, &downEven, &downOdd, &block })
        for (auto& channel : *channels)
            std::fill (channel.begin(), channel.end(), 0.0f);
}

float QRVHalfBandStage::getLatencyInSamples() const noexcept { return (float) (upOrder + downOrder) * 0.5f; }

void QRVHalfBandStage::processUp (const float* const* input, int channels, int numSamples) noexcept
{
    jassert (numSamples <= capacity && channels <= numChannels);
    const auto history = upHistory();

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& samples = upInput[(size_t) channel];

        // The gain of 2 makes up for the zeros between the input samples.
        for (int i = 0; i < numSamples; ++i)
            samples[(size_t) (history + i)] = 2 * input[channel][i];

        upsample (samples.data(),
                  history,
                  up.sideTaps.data(),
                  (int) up.sideTaps.size(),
                  up.centreTap,
                  blockPointers[(size_t) channel],
                  numSamples);
        keepHistory (samples, history, numSamples);
    }
}

void QRVHalfBandStage::processDown (float* const* output, int channels, int numSamples) noexcept
{
    jassert (numSamples <= capacity && channels <= numChannels);
    const auto evenHistory = downEvenHistory();
    const auto oddHistory = downOddHistory();

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& even = downEven[(size_t) channel];
        auto& odd = downOdd[(size_t) channel];

        deinterleave (blockPointers[(size_t) channel], even.data() + evenHistory, odd.data() + oddHistory, numSamples);
        downsample (even.data(),
                    evenHistory,
                    odd.data(),
                    down.sideTaps.data(),
                    (int) down.sideTaps.size(),
                    down.centreTap,
                    output[channel],
                    numSamples);
        keepHistory (even, evenHistory, numSamples);
        keepHistory (odd, oddHistory, numSamples);
    }
}
