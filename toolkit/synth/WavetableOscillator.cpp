/*
 * Plays a single-cycle waveform from a table that holds several frames, each stored at several
 * levels with fewer and fewer harmonics, and blends linearly between samples and between
 * neighbouring frames. init() sizes the table and derives the level layout, setFixedPoint() turns
 * that layout into shifts and masks, and loadFrame() fills one frame at every level, so it has to
 * follow init(). render() picks one level per block and ramps the phase increment and frame
 * position, which carry over to the next block. resetPhase() only leaves a request, which the next
 * render() takes.
 */
#include "toolkit/synth/WavetableOscillator.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/synth/OscillatorSupport.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/Convolution.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace toolkit_detail;

namespace
{
    constexpr float smallestNormal = 1.1754944e-38f;
    constexpr int fallbackTableSize = 4;

    /** The split of a 31-bit (from p = 1) or 32-bit (from p = 2) position into an index below
        limit in the high bits and a fraction in the low ones: doubling p up to limit moves one
        bit from the fraction to the index. */
    struct FixedPoint
    {
        std::int32_t shift;
        std::uint32_t mask;
        float scale;
    };

    // For p = 2 and limit = 2048 the loop runs ten times: shift becomes 21, the mask keeps 21 bits
    // and scale is 2^-21, so a 32-bit position yields an index of 0..2047. A limit that is not a
    // power of two is rounded up: p = 1 and limit = 3 give shift 29.
    FixedPoint fixedPointFor (int p, int limit) noexcept
    {
        FixedPoint f { 31, 0x7fffffffu, 1.0f / 2147483648.0f };

        for (; p < limit; p *= 2)
        {
            f.mask >>= 1;
            --f.shift;
            f.scale *= 2.0f;
        }

        return f;
    }
}

WavetableOscillator* WavetableOscillator::init (int sizeRequest,
                                                int frameCountRequest,
                                                float frequencyA,
                                                float frequencyB,
                                                float fs) noexcept
{
    free();

    const auto range = pitchRangeFor (frequencyA, frequencyB, fs, 2.3e-5f, 0.4999f);
    logFrequencyRange = range.logFrequencyRange;
    baseIncrement = range.baseIncrement;
    const float lower = std::clamp (std::min (frequencyA, frequencyB), 2.3e-5f * fs, 0.4999f * fs);
    const float upper = std::clamp (std::max (frequencyA, frequencyB), 2.3e-5f * fs, 0.4999f * fs);

    int tableSize = fallbackTableSize;
    std::int64_t valueCount = 0;
    bool usable = fs > 0.0f && sizeRequest <= (1 << 30);

    if (usable)
    {
        tableSize = nextPowerOfTwo (std::max (sizeRequest, 4));

        const float bandLimit = std::min (18000.0f, 0.45f * fs);
        // At the top of its pitch range a level's highest harmonic may reach fs - bandLimit, which
        // folds back to bandLimit and no lower. At 48000 Hz, bandLimit is 18000 and q is 0.6:
        // 18000 / 0.6 = 30000 = 48000 - 18000.
        const float q = 1.0f / (fs / bandLimit - 1.0f);
        const float firstBuilt = std::max (fs / (float) tableSize, lower);
        const float d = std::log (firstBuilt / upper);
        const float levels = std::ceil (d / std::log (q));
        // Rounding the count up keeps levelRatio at or above q. With 2048 samples at 48000 Hz and
        // a range of 20 to 12000 Hz, firstBuilt is 23.4375, 12.2 levels become 13, levelRatio is
        // about 0.619 and maxHarmonics is 768. If firstBuilt is not below upper, one level
        // remains.
        levelCount = levels >= 1.0f ? (levels < 65536.0f ? (int) levels : 65536) : 1;
        levelRatio = std::exp (d / (float) levelCount);

        // A degenerate range (equal frequencies) divides by zero: level 0 then covers no pitch.
        const float offset = std::log (firstBuilt / lower) / logFrequencyRange;
        // A NaN offset fails the comparison and becomes 0; the cap of 0.99 keeps the divisor below
        // from reaching zero.
        levelPositionOffset = offset > 0.0f ? std::min (offset, 0.99f) : 0.0f;
        levelPositionScale = 1.0f / (1.0f - levelPositionOffset);
        maxHarmonics = bandLimit / firstBuilt;

        frameCount = std::clamp (frameCountRequest, 2, 65536);
        // The 64-bit product cannot overflow before the check: its factors are at most 2^30 + 1,
        // 2^16 and 2^16.
        valueCount = (std::int64_t) (tableSize + 1) * frameCount * levelCount;
        usable = valueCount <= INT32_MAX;
    }

    if (usable)
        table = new (std::nothrow) float[(size_t) valueCount]();

    // free() left table null, so this catches both rejected settings and a failed allocation.
    if (table == nullptr)
    {
        // The silent substitute: two frames of four samples at one level.
        tableSize = fallbackTableSize;
        frameCount = 2;
        levelCount = 1;
        // With maxHarmonics at 0, loadFrame() keeps no harmonics, so this table stays silent even
        // after a frame is loaded.
        levelRatio = levelPositionScale = maxHarmonics = levelPositionOffset = 0.0f;
        valueCount = (tableSize + 1) * frameCount * levelCount;
        table = new (std::nothrow) float[(size_t) valueCount]();
    }

    tableValueCount = table != nullptr ? (std::int32_t) valueCount : 0;
    setFixedPoint (tableSize);
    return this;
}

// Reads frameCount and levelCount, so init() must set both first. It also clears the playback
// state: the first block ramps its increment up from zero, and an untaken phase reset is dropped.
void WavetableOscillator::setFixedPoint (int tableSize) noexcept
{
    levelScale = (float) levelCount * 65535.0f;
    framePosition = 0;
    frameStride = tableSize + 1;
    levelStride = (tableSize + 1) * frameCount;

    const auto frame = fixedPointFor (1, frameCount);
    frameShift = frame.shift;
    frameFractionMask = frame.mask;
    frameFractionScale = frame.scale;

    // The last position with frame frameCount - 2 and the largest blend weight towards the last
    // frame: (frameCount - 1) x mask would fall short of it, by whole frames beyond about 46000.
    framePositionMax = (double) (frameCount - 1) * ((double) frameFractionMask + 1.0) - 1.0;

    const auto sample = fixedPointFor (2, tableSize);
    phaseShift = sample.shift;
    phaseFractionMask = sample.mask;
    phaseFractionScale = sample.scale;

    increment = 0;
    phase = 0;
    pendingPhase = 0;
    resetRequests = resetsTaken = 0;
}

// The struct has no destructor, so its owner must call this. Clearing the pointer makes a repeated
// call do nothing and makes loadFrame() and render() return early.
void WavetableOscillator::free() noexcept
{
    delete[] table;
    table = nullptr;
}

void WavetableOscillator::loadFrame (const float* spectrum, int frameIndex) noexcept
{
    if (table == nullptr || frameIndex < 0 || frameIndex >= frameCount)
        return;

    const int n = frameStride - 1;
    // The first n floats keep the tilted spectrum intact, because each level is transformed in
    // place in the n + 1 floats after it.
    auto scratch = allocateScratch<float> ((size_t) (2 * n + 1));

    if (scratch == nullptr)
        return;

    float* const s = scratch.get();
    float* const frame = s + n;

    s[0] = s[1] = 0.0f;
    vectorCopy (s + 2, spectrum, n - 2);

    // A gentle high-frequency tilt, ((0.875 t + 0.485) t) t + 1 at t = 2k / N.
    const float dt = 2.0f / (float) n;
    float t = dt;

    for (int k = 1; k < n / 2; ++k, t += dt)
    {
        const float tilt = ((0.875f * t + 0.485f) * t) * t + 1.0f;
        s[2 * k] *= tilt;
        s[2 * k + 1] *= tilt;
    }

    const auto buildLevel = [&] (int harmonics) {
        // Harmonic k sits at 2k and 2k + 1, so the limit is exclusive: 768 keeps 1536 floats,
        // harmonics up to 767.
        const int kept = std::clamp (2 * harmonics, 0, n);
        vectorCopy (frame, s, kept);
        vectorFill (frame + kept, 0.0f, n + 1 - kept);
        fftRealInverse (frame, n);
        frame[n] = frame[0];
    };

    buildLevel ((int) maxHarmonics);
    const float rms = vectorRms (frame, n + 1);
    // The gain is measured on level 0 and shared by all levels, so harmonics common to two levels
    // keep their strength when the level changes. A silent frame gets gain 0 instead of a division
    // by zero.
    const float gain = rms >= smallestNormal ? 0.5f / rms : 0.0f;

    float harmonics = maxHarmonics;

    for (int level = 0; level < levelCount; ++level)
    {
        if (level > 0)
        {
            harmonics *= levelRatio;
            buildLevel ((int) harmonics);
        }

        vectorScale (frame, gain, n + 1);
        vectorCopy (table + level * levelStride + frameIndex * frameStride, frame, n + 1);
    }
}

void WavetableOscillator::resetPhase (float position) noexcept
{
    pendingPhase = resetPhaseFor (position);
    ++resetRequests;
}

void WavetableOscillator::render (float* out,
                                  int count,
                                  float rampFactor,
                                  float pitch,
                                  float pitchOffset,
                                  float morph,
                                  const std::int32_t* phaseModulation) noexcept
{
    // Taken before the early return, so a call with count 0 also consumes the request. Of several
    // requests between two calls, the last position wins.
    if (resetRequests != resetsTaken)
    {
        phase = pendingPhase;
        resetsTaken = resetRequests;
    }

    if (count <= 0 || table == nullptr)
        return;

    const float position = clampOrLow ((pitch - levelPositionOffset) * levelPositionScale, 0.0f, 1.0f);
    // The factor 65535 instead of 65536 keeps position 1 inside the table: with 13 levels, 851955
    // >> 16 is 12, the last level.
    const int level = (int) std::round ((double) (position * levelScale)) >> 16;
    const float* const levelBase = table + level * levelStride;

    const float targetIncrement =
        exponentialIncrement (clampOrLow (pitch + pitchOffset, 0.0f, 1.0f), logFrequencyRange, baseIncrement);
    // The step is fixed for the block. What truncation leaves over is not lost, since the next
    // block measures its distance from the increment actually reached.
    const std::int32_t incrementStep = truncateToInt32 (((double) targetIncrement - increment) * rampFactor);
    const std::int32_t frameStep =
        truncateToInt32 ((clampOrLow (morph, 0.0f, 1.0f) * framePositionMax - framePosition) * rampFactor);
    const std::int32_t frameLimit = (std::int32_t) framePositionMax;

    for (int i = 0; i < count; ++i)
    {
        // Unsigned addition wraps at 2^32, exactly one cycle, so negative modulation works and j
        // stays below N.
        const std::uint32_t p = phase + (std::uint32_t) phaseModulation[i];
        const std::uint32_t j = p >> phaseShift;
        const float a = (float) (p & phaseFractionMask) * phaseFractionScale;

        const std::int32_t f = framePosition >> frameShift;
        const float b = (float) ((std::uint32_t) framePosition & frameFractionMask) * frameFractionScale;

        // Four samples are read: j and j + 1 in frames f and f + 1. The repeated sample N serves j
        // = N - 1, and the limit on framePosition keeps f + 1 a valid frame.
        const float* k = levelBase + f * frameStride + j;
        const float here = (1.0f - a) * k[0] + a * k[1];
        const float next = (1.0f - a) * k[frameStride] + a * k[frameStride + 1];
        out[i] = here + b * (next - here);

        // State advances after the output, so the first sample uses the phase, increment and frame
        // position the block started with.
        phase += (std::uint32_t) increment;
        increment = addSaturated (increment, incrementStep);
        // Overshooting ramps stop at the table's ends instead of reading past them.
        framePosition = std::clamp (addSaturated (framePosition, frameStep), 0, frameLimit);
    }
}
