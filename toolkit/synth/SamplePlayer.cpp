/*
 * Resamples a stored waveform by weighting ten neighbouring samples with one of 2048 precomputed
 * kernel phases, chosen by the fractional playback position. A sample first goes through
 * prepareSample(), whose appended samples let the kernel read past the end and whose delay is
 * accounted for by the offset of 4 in render(). Without a table from init() the output is zeros.
 * Position and increment carry over between render() calls, so consecutive blocks continue one
 * movement.
 */
#include "toolkit/synth/SamplePlayer.h"

#include "toolkit/filters/BlockFilters.h"
#include "toolkit/synth/SharedTables.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/VectorConversions.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/WindowFunctions.h"

#include <memory>
#include <new>

namespace
{
    constexpr int phases = 2048;
    constexpr int taps = 10;
    constexpr int prototypeLength = phases * taps;
    constexpr std::int64_t one = std::int64_t { 1 } << 32;
    constexpr float largestSpeed = 65536.0f;

    /** The 20480-point prototype W, reversed per segment and interleaved so that phase k's ten
        taps lie together. Left zero (a silent player) when the scratch cannot be allocated. */
    void buildSincKernel (void* memory) noexcept
    {
        auto* table = static_cast<float*> (memory);
        std::unique_ptr<float[]> a (new (std::nothrow) float[prototypeLength]);

        if (a == nullptr)
            return;

        float* t = table; // the table's own zeroed memory serves as the second array until the scatter
        vectorFill (t, 1.0f, prototypeLength);
        windowKaiser (a.get(), prototypeLength, 0.7);
        vectorAddScaled (t, a.get(), -0.9f, prototypeLength);

        windowKaiser (a.get(), prototypeLength, 9.0);
        vectorMultiply (a.get(), t, prototypeLength);

        windowSinc (t, prototypeLength, 3.8125);
        vectorMultiply (a.get(), t, prototypeLength);
        vectorScale (a.get(), 7.602131f, prototypeLength);

        // Together the ten passes write all 20480 entries, so nothing of the working data in t
        // remains. Entry k * 10 + j comes from segment j, which lets render() read one phase as
        // ten adjacent floats.
        for (int j = 0; j < taps; ++j)
        {
            float* segment = a.get() + j * phases;
            vectorReverse (segment, phases);
            vectorScatterStrided (table, segment, phases, taps, j);
        }
    }

    // Symmetric around index 8, which gives the constant delay of 8 samples.
    constexpr float emphasisHighRate[17] = { 0.0028f, -0.0119f, 0.0322f, -0.0709f, 0.1375f, -0.2544f,
                                             0.4384f, -0.6334f, 1.7224f, -0.6334f, 0.4384f, -0.2544f,
                                             0.1375f, -0.0709f, 0.0322f, -0.0119f, 0.0028f };
    constexpr float emphasisLowRate[17] = { 0.0074f, -0.0251f, 0.0561f, -0.1067f, 0.1849f, -0.3117f,
                                            0.5023f, -0.7006f, 1.7897f, -0.7006f, 0.5023f, -0.3117f,
                                            0.1849f, -0.1067f, 0.0561f, -0.0251f, 0.0074f };

    std::int64_t fixedSpeed (float speed) noexcept
    {
        // A NaN fails both comparisons and comes through the clamp, to become speed 0 below. The
        // limit 65536 becomes 2^48, well inside 64 bits.
        const float held = speed > largestSpeed ? largestSpeed : (speed < -largestSpeed ? -largestSpeed : speed);
        return held == held ? static_cast<std::int64_t> (static_cast<double> (held) * 4294967296.0) : 0;
    }
}

void SamplePlayer::init() noexcept
{
    if (sincTable == nullptr)
        sincTable = static_cast<const float*> (
            sharedTableAcquire (SharedTable::sincKernel, prototypeLength * sizeof (float), buildSincKernel));
    position = 0;
    increment = one;
}

void SamplePlayer::releaseTable() noexcept { sharedTableReleaseHeld (SharedTable::sincKernel, sincTable); }

void SamplePlayer::prepareSample (float* samples, int length, int loopLength, float sampleRate) noexcept
{
    if (samples == nullptr || length < 0)
        return;

    const int a = loopLength < length ? loopLength : length;

    // With length 10 and loopLength 3 the appended values repeat samples 7, 8, 9, 7 and so on.
    // This has to precede the filter, which then runs across the join. The test for a < 1 also
    // avoids a remainder by zero.
    for (int k = 0; k < 16; ++k)
        samples[length + k] = a < 1 ? 0.0f : samples[length - a + k % a];

    float history[16] {};
    firFilter (samples, length + 16, sampleRate > 47500.0f ? emphasisHighRate : emphasisLowRate, 16, history);
}

int SamplePlayer::render (float* out,
                          const float* source,
                          int count,
                          float rampFactor,
                          float speed,
                          int length,
                          int start,
                          float loopLength) noexcept
{
    const std::int64_t samples = length > 0 ? length : 0;

    if (start >= 0)
    {
        // Sample s lies at index s + 8 after preparation, and ten taps starting at s + 4 are
        // centred near it.
        position = ((start < samples ? start : samples) + 4) * one;
        increment = fixedSpeed (speed);
    }

    const std::int64_t end = (samples + 4) * one;
    const float heldLoop = loopLength > 0.0f ? (loopLength < 2147483647.0f ? loopLength : 2147483647.0f) : 0.0f;
    const auto requestedLoop = static_cast<std::int64_t> (static_cast<double> (heldLoop) * 4294967296.0);
    // A loop longer than the sample is cut to it, which keeps loopStart at index 4 or later.
    const std::int64_t loop = requestedLoop < samples * one ? requestedLoop : samples * one;
    const std::int64_t loopStart = end - loop;

    // Tested after the restart, so a call with count 0 can still move the position.
    if (count <= 0)
        return playing;

    const float target = static_cast<float> (fixedSpeed (speed));
    // One fixed step serves the whole block: from speed 1 to 2 with rampFactor 1/64 it is 2^26,
    // and the target is reached after 64 samples.
    const float stepValue = (target - static_cast<float> (increment)) * rampFactor;
    const std::int64_t step = stepValue == stepValue && stepValue < 2.8e14f && stepValue > -2.8e14f
                                  ? static_cast<std::int64_t> (stepValue)
                                  : 0;
    const std::int64_t largestIncrement = fixedSpeed (largestSpeed);

    for (int n = 0; n < count; ++n)
    {
        // As unsigned, a negative position becomes huge, so one comparison catches both ends.
        if (static_cast<std::uint64_t> (position) >= static_cast<std::uint64_t> (end))
        {
            const std::int64_t endIncrement = increment + (count - n) * step;

            if (position < 0)
            {
                vectorFill (out + n, 0.0f, count - n);
                increment = endIncrement;

                // Once the ramp has turned forwards, the next block can play from index 0.
                // Otherwise the position stays negative and the next call without a restart
                // returns pastStart again.
                if (increment > 0)
                    position = 0;

                return pastStart;
            }

            if (loop <= 0)
            {
                vectorFill (out + n, 0.0f, count - n);
                increment = endIncrement;

                // end - 1 is the last position inside the range, from which the next block can
                // play backwards.
                if (increment < 0)
                    position = end - 1;

                return pastEnd;
            }

            position -= loop;

            // A step larger than the loop can overshoot by several loop lengths. In samples, with
            // end 104 and loop 10, position 127 becomes 117, then 13 % 10 + 94 = 97.
            if (position >= end)
                position = (position - end) % loop + loopStart;
        }

        float sum = 0.0f;

        if (sincTable != nullptr)
        {
            // The top 11 bits of the fraction pick the phase: 0.5 gives 1024, hence kernel offset
            // 10240. The last tap reads at most index length + 12, inside the appended samples.
            const float* kernel = sincTable + taps * static_cast<int> ((position & 0xFFFFFFFF) >> 21);
            const float* x = source + (position >> 32);

            for (int j = 0; j < taps; ++j)
                sum += kernel[j] * x[j];
        }

        out[n] = sum;
        position += increment;
        increment += step;
        increment = increment > largestIncrement ? largestIncrement
                                                 : (increment < -largestIncrement ? -largestIncrement : increment);
    }

    return playing;
}
