/*
 * Runs a mono sample through four allpass lines in series and then through two halves that feed
 * each other, and forms left and right by summing taps inside those halves. create() allocates the
 * lines through init(); process() advances the network by one sample, after which outputLeft() and
 * outputRight() read it without changing it. All lines share one write index, and while ready is
 * false the output is 0.
 */
#include "toolkit/synth/PlateReverb.h"

#include <cmath>
#include <initializer_list>
#include <new>

namespace
{
    /** Delay lengths as fractions of a second: the plate's sample counts at 29761 Hz. */
    struct LineLengths
    {
        double delay;
        // Tap n of the line is taps[n - 1]; 0.0 marks a tap the line does not have, and
        // setUpLine() leaves it unset.
        double taps[3];
    };

    constexpr LineLengths inputAllpassLengths[] = {
        { 0.004771345048889486, {} },
        { 0.0035953092974026412, {} },
        { 0.01273478713752898, {} },
        { 0.009307482947481604, {} },
    };

    constexpr LineLengths tankInputAllpassALength { 0.022579886428547427, {} };
    constexpr LineLengths tankInputAllpassBLength { 0.030509727495715868, {} };
    constexpr LineLengths tankDelayA1Length { 0.14962534861059776,
                                              { 0.01186116057928161, 0.12187090487550821, 0.06686603272739491 } };
    constexpr LineLengths tankDelayB1Length { 0.14169550754342933,
                                              { 0.008937871711300024, 0.09992943785491079, 0.0709317563253923 } };
    constexpr LineLengths tankAllpassALength { 0.060481838647894894, { 0.006283391015086859, 0.04126205436645274 } };
    constexpr LineLengths tankAllpassBLength { 0.08924431302711602, { 0.011256342192802662, 0.06427875407412385 } };
    constexpr LineLengths tankDelayA2Length { 0.12499579987231611, { 0.0358186888881422, 0.08981553039212392 } };
    constexpr LineLengths tankDelayB2Length { 0.10628003091293975, { 0.004065723597997379, 0.06706763885622123 } };

    int samplesFor (double seconds, double sampleRate) noexcept
    {
        // Rounds up to whole samples: 0.004771345 s at 44100 Hz is 210.4 samples and becomes 211.
        return static_cast<int> (std::ceil (seconds * sampleRate));
    }

    /** Allocates line for lengths at sampleRate; false when its buffer cannot be had. */
    bool setUpLine (ReverbDelayLine& line, const LineLengths& lengths, double sampleRate) noexcept
    {
        line.init (samplesFor (lengths.delay, sampleRate));

        // The buffer is tested rather than init()'s return value, which is 0 for a failure and
        // also for a delay of 0.
        if (line.buffer == nullptr)
            return false;

        for (int tap = 1; tap <= 3; ++tap)
            if (lengths.taps[tap - 1] > 0.0)
                line.setTap (tap, samplesFor (lengths.taps[tap - 1], sampleRate));

        return true;
    }
}

//==============================================================================
std::uint32_t ReverbDelayLine::init (int delay) noexcept
{
    free();

    const auto samples = static_cast<std::uint32_t> (delay > 0 ? delay : 0);
    std::uint32_t length = 1;

    // The length is the first power of two above the delay, so that mask can wrap an index and the
    // delayed sample is still there. A delay of 5 gives length 8, mask 7 and offset 3, as n + 3
    // and n - 5 agree modulo 8.
    while (length <= samples)
        length <<= 1;

    buffer = new (std::nothrow) double[length]();

    if (buffer == nullptr)
        return 0;

    mask = length - 1;
    offsets[0] = length - samples;
    return mask;
}

void ReverbDelayLine::setTap (int index, int delay) noexcept
{
    // This is length - delay, the same form as offsets[0]. It needs the mask from init(), which
    // also clears the taps, so taps are set after it; delay must stay within the length.
    offsets[index] = mask - static_cast<std::uint32_t> (delay) + 1;
}

void ReverbDelayLine::free() noexcept
{
    delete[] buffer;
    buffer = nullptr;
    mask = 0;

    for (auto& offset : offsets)
        offset = 0;
}

//==============================================================================
double onePoleStep (double* state, double coefficient, double input) noexcept
{
    *state += (input - *state) * coefficient;
    return *state;
}

// Both comparisons are false for NaN, so it comes back unchanged.
double clampDouble (double value, double low, double high) noexcept
{
    if (value < low)
        return low;

    if (high < value)
        return high;

    return value;
}

// Gives the 6-bit value of a base64 character, for example 27 for 'b', with -2 for the padding
// sign and -1 for anything else.
int base64DecodeChar (char c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return -2;
    return -1;
}

//==============================================================================
template <typename Visit>
void PlateReverb::forEachLine (Visit&& visit) noexcept
{
    // free() reaches the buffers through this list, so a line added to the reverb has to be added
    // here as well.
    for (auto* line : { &inputAllpass1,
                        &inputAllpass2,
                        &inputAllpass3,
                        &inputAllpass4,
                        &tankInputAllpassA,
                        &tankInputAllpassB,
                        &tankDelayA1,
                        &tankDelayB1,
                        &tankAllpassA,
                        &tankAllpassB,
                        &tankDelayA2,
                        &tankDelayB2 })
        visit (*line);
}

PlateReverb* PlateReverb::create (double rate) noexcept
{
    auto* reverb = new (std::nothrow) PlateReverb();

    if (reverb != nullptr && ! reverb->init (rate))
    {
        delete reverb;
        return nullptr;
    }

    return reverb;
}

// The object deletes itself, so it must come from create() and must not be touched after this
// call.
void PlateReverb::destroy() noexcept
{
    free();
    delete this;
}

void PlateReverb::free() noexcept
{
    forEachLine ([] (ReverbDelayLine& line) { line.free(); });
    ready = false;
}

// May be called again: it frees the old lines first, clears the state and puts the coefficients
// back to their defaults, which discards an earlier setDecay().
bool PlateReverb::init (double rate) noexcept
{
    free();

    dampingStateA = dampingStateB = 0.0;
    writeIndex = 0;
    // NaN fails the first test and lands on the minimum as well.
    sampleRate = rate >= minimumSampleRate ? (rate < maximumSampleRate ? rate : maximumSampleRate) : minimumSampleRate;

    bool allocated = true;
    ReverbDelayLine* inputLines[] = { &inputAllpass1, &inputAllpass2, &inputAllpass3, &inputAllpass4 };

    // setUpLine() stands left of && so that it runs even after a failure; every line is tried, and
    // the one free() below releases whatever was obtained.
    for (int i = 0; i < 4; ++i)
        allocated = setUpLine (*inputLines[i], inputAllpassLengths[i], sampleRate) && allocated;

    allocated = setUpLine (tankInputAllpassA, tankInputAllpassALength, sampleRate) && allocated;
    allocated = setUpLine (tankInputAllpassB, tankInputAllpassBLength, sampleRate) && allocated;
    allocated = setUpLine (tankDelayA1, tankDelayA1Length, sampleRate) && allocated;
    allocated = setUpLine (tankDelayB1, tankDelayB1Length, sampleRate) && allocated;
    allocated = setUpLine (tankAllpassA, tankAllpassALength, sampleRate) && allocated;
    allocated = setUpLine (tankAllpassB, tankAllpassBLength, sampleRate) && allocated;
    allocated = setUpLine (tankDelayA2, tankDelayA2Length, sampleRate) && allocated;
    allocated = setUpLine (tankDelayB2, tankDelayB2Length, sampleRate) && allocated;

    inputDiffusion1 = 0.75;
    inputDiffusion2 = 0.625;
    decayDiffusion1 = 0.7;
    dampingCoefficient = 0.95;
    decay = 0.75;
    decayDiffusion2 = 0.5;

    if (! allocated)
        free();

    ready = allocated;
    return allocated;
}

void PlateReverb::setDecay (double value) noexcept
{
    decay = value;
    // Ties the second diffusion coefficient to the decay: 0.2 gives 0.35, 0.05 is raised to 0.25,
    // and 0.75 is held at 0.5, the pair init() sets.
    decayDiffusion2 = clampDouble (value + 0.15, 0.25, 0.5);
}

void PlateReverb::process (double input) noexcept
{
    if (! ready)
        return;

    const std::uint32_t n = writeIndex;

    double x = inputAllpass1.allpass (n, inputDiffusion1, input);
    x = inputAllpass2.allpass (n, inputDiffusion1, x);
    x = inputAllpass3.allpass (n, inputDiffusion2, x);
    x = inputAllpass4.allpass (n, inputDiffusion2, x);

    // The two halves differ only in their lines and damping state; B starts from A's new output.
    auto runHalf = [&] (ReverbDelayLine& inputAllpass,
                        ReverbDelayLine& delay1,
                        double& dampingState,
                        ReverbDelayLine& allpass,
                        ReverbDelayLine& delay2,
                        const ReverbDelayLine& feedback) {
        // decay is applied here and again at w, so a signal crossing both halves meets it four
        // times: 0.75 leaves about 0.32 of it, before damping.
        const double a = feedback.read (n) * decay + x;
        double d = inputAllpass.read (n);
        // An allpass written out: v, the input plus the scaled delayed sample, is stored, and d -
        // v * decayDiffusion1 goes on. The second allpass below uses the opposite signs.
        double v = d * decayDiffusion1 + a;
        inputAllpass.write (n, v);

        const double damped =
            onePoleStep (&dampingState, dampingCoefficient, delay1.writeRead (n, d - v * decayDiffusion1));
        const double w = damped * decay;
        d = allpass.read (n);
        v = w - d * decayDiffusion2;
        allpass.write (n, v);
        delay2.write (n, v * decayDiffusion2 + d);
    };

    // Each half is fed from the other's last delay, A from B2 and B from A2, which closes the two
    // into one loop.
    runHalf (tankInputAllpassA, tankDelayA1, dampingStateA, tankAllpassA, tankDelayA2, tankDelayB2);
    runHalf (tankInputAllpassB, tankDelayB1, dampingStateB, tankAllpassB, tankDelayB2, tankDelayA2);

    // Advances last, since every access above uses the same n; the outputs are then read at the
    // new index.
    writeIndex = n + 1;
}

namespace
{
    /** One output: three taps of the near half's lines, minus the far half's; the two outputs
        mirror each other with the halves exchanged. Summed in this order. */
    double sumOutputTaps (const ReverbDelayLine& nearDelay1,
                          const ReverbDelayLine& nearAllpass,
                          const ReverbDelayLine& nearDelay2,
                          const ReverbDelayLine& farDelay1,
                          const ReverbDelayLine& farAllpass,
                          const ReverbDelayLine& farDelay2,
                          std::uint32_t n) noexcept
    {
        // Four reads come from the near half and three from the far one; nearAllpass, farDelay1
        // and farAllpass enter with a minus sign, the rest with a plus.
        return nearDelay1.readTap (1, n) + nearDelay1.readTap (2, n) - nearAllpass.readTap (2, n)
               + nearDelay2.readTap (2, n) - farDelay1.readTap (3, n) - farAllpass.readTap (1, n)
               + farDelay2.readTap (1, n);
    }
}

double PlateReverb::outputLeft() const noexcept
{
    return ready ? sumOutputTaps (tankDelayB1,
                                  tankAllpassB,
                                  tankDelayB2,
                                  tankDelayA1,
                                  tankAllpassA,
                                  tankDelayA2,
                                  writeIndex)
                 : 0.0;
}

double PlateReverb::outputRight() const noexcept
{
    return ready ? sumOutputTaps (tankDelayA1,
                                  tankAllpassA,
                                  tankDelayA2,
                                  tankDelayB1,
                                  tankAllpassB,
                                  tankDelayB2,
                                  writeIndex)
                 : 0.0;
}
