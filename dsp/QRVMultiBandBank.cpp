// Four-lane double vectors are passed between always-inlined helpers only; the calling
// convention GCC and Clang warn about never applies.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "dsp/QRVMultiBandBank.h"

#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVIIRSectionLanes.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#define QRV_CROSSOVER_PIPELINES 1
#include <immintrin.h>
#else
#define QRV_CROSSOVER_PIPELINES 0
#endif

namespace
{
    using Crossovers = juce::OwnedArray<QRVMultiBandBank::Crossover>;

    template <int K>
    bool isSettled (const QRVIIRMultiFilter<K, QRVIIRFilter>& filter) noexcept
    {
        return ! filter.needsCoefficientUpdate();
    }
}

#if QRV_CROSSOVER_PIPELINES
// Settled crossovers and dry allpasses run as pipelines of their sections, built for AVX2 only
// (without FMA, so the arithmetic stays exactly the same): there a vector of four doubles is one
// instruction and sixteen of them hold a crossover's state; with registers of two doubles the
// state spills to memory, and filter by filter is faster. Every function of the pipelines carries
// the target itself, which GCC and Clang both honour (Clang ignores GCC's target pragma); the
// rest of the file stays portable and the processor's features choose at run time.
#define QRV_AVX2 __attribute__ ((target ("avx2")))

namespace
{
    using Lanes = QRVIIRSectionLanes<4>;
    using Doubles4 = Lanes::Doubles;
    using Pair = QRVIIRSectionPair;
    using Doubles2 = Pair::Doubles;
    using Crossover = QRVMultiBandBank::Crossover;
    using AllPass = QRVIIRMultiFilter<0, QRVIIRFilter>;

    /** Runs the steps 0 .. n + lag - 1 of a pipeline whose last section works `lag` samples
        behind its first: the steps where every section has a sample without any test, the
        steps at the block's two edges through one loop that tests. Small code matters here as
        much as few instructions: these steps run in every block. */
    template <typename Pipeline>
    QRV_AVX2 inline __attribute__ ((always_inline)) void runSteps (Pipeline& pipeline, int n) noexcept
    {
        // The callers never pass an empty block: knowing this, the compiler keeps no second copy
        // of the state for steps that never run.
        if (n < 1)
            __builtin_unreachable();

        const auto numSteps = n + Pipeline::lag;

#pragma GCC unroll 1
        for (int j = 0; j < numSteps; ++j)
        {
            if (j == Pipeline::lag)
            {
                for (; j < n; ++j)
                    pipeline.template step<false> (j, n);

                if (j == numSteps)
                    break;
            }

            pipeline.template step<true> (j, n);
        }
    }

    /** True where a section working `behind` samples behind step j has a sample of an n-sample
        block (always away from the block's edges). */
    template <bool AtEdge>
    QRV_AVX2 inline bool isLive (int j, int behind, int n) noexcept
    {
        return ! AtEdge || (unsigned) (j - behind) < (unsigned) n;
    }

    /** The same pointer, which the compiler cannot see through: the coefficients read through
        it in a loop stay operands of the arithmetic there, instead of being loaded in front of
        the loop into registers that do not last and go to the stack (more code, no fewer loads). */
    template <typename T>
    QRV_AVX2 inline __attribute__ ((always_inline)) T* opaque (T* pointer) noexcept
    {
        asm volatile("" : "+r"(pointer));
        return pointer;
    }

    // Each section works this many samples behind the one before it, so that what it takes was
    // ready a while ago and never holds up the processor.
    constexpr int skew = 2;

    // Blocks shorter than this go through the sections one sample at a time, each sample through
    // the whole chain before the next: filling and draining a pipeline costs more steps than a
    // few samples gain from it. The sections see the same samples in the same order either way.
    constexpr int pipelinesFrom = 4;

    /** Moves a section's latest outputs one step on (the oldest first). */
    template <typename Vector>
    QRV_AVX2 inline __attribute__ ((always_inline)) void shift (Vector (&outputs)[skew]) noexcept
    {
        for (int i = 0; i + 1 < skew; ++i)
            outputs[i] = outputs[i + 1];
    }

    // Packing and writing back happen only where the settings or the path change: they stay
    // away from the code of every block.

    /** Packs crossover's stages and, for a crossover below the top, the next one's band allpass
        (lanes 2 and 3 of that run an empty section from silence), state included. */
    [[gnu::noinline, gnu::cold]] QRV_AVX2 void packSplit (Crossover& crossover, const AllPass* bandAllPass) noexcept
    {
        auto& packed = crossover.packed;
        packed.first = Lanes (crossover.lowPass.loadStage (0), crossover.highPass.loadStage (0));
        packed.second = Lanes (crossover.lowPass.loadStage (1), crossover.highPass.loadStage (1));

        if (bandAllPass != nullptr)
            packed.bandAllPass = Lanes (bandAllPass->loadStage (0), Pair());
    }

    [[gnu::noinline, gnu::cold]] QRV_AVX2 void packDry (Crossover& crossover) noexcept
    {
        crossover.packed.dryAllPass = crossover.dryAllPass.loadStage (0);
    }

    /** The state { s1, s2 } of lane `lane` of a packed section. */
    template <typename Packed>
    Doubles2 stateOf (const Packed& lanes, int lane) noexcept
    {
        return Doubles2 { lanes.s1[lane], lanes.s2[lane] };
    }

    /** Writes what packSplit() packed of the state back into the filters' sections. */
    [[gnu::cold]] void storeSplit (Crossover& crossover, AllPass* bandAllPass) noexcept
    {
        const auto& packed = crossover.packed;

        for (int stage = 0; stage < 2; ++stage)
        {
            const auto& lanes = stage == 0 ? packed.first : packed.second;
            crossover.lowPass.setSectionState (2 * stage, stateOf (lanes, 0));
            crossover.lowPass.setSectionState (2 * stage + 1, stateOf (lanes, 1));
            crossover.highPass.setSectionState (2 * stage, stateOf (lanes, 2));
            crossover.highPass.setSectionState (2 * stage + 1, stateOf (lanes, 3));
        }

        if (bandAllPass != nullptr)
        {
            bandAllPass->setSectionState (0, stateOf (packed.bandAllPass, 0));
            bandAllPass->setSectionState (1, stateOf (packed.bandAllPass, 1));
        }
    }

    [[gnu::cold]] void storeDry (Crossover& crossover) noexcept
    {
        crossover.dryAllPass.setSectionState (0, stateOf (crossover.packed.dryAllPass, 0));
        crossover.dryAllPass.setSectionState (1, stateOf (crossover.packed.dryAllPass, 1));
    }

    /** Floats widened to doubles. Four at once are one instruction, which GCC 12 does not find
        for a whole-vector conversion. */
    QRV_AVX2 inline Doubles2 widen (Pair::Floats values) noexcept { return __builtin_convertvector(values, Doubles2); }
    QRV_AVX2 inline Doubles4 widen (Lanes::Floats values) noexcept
    {
        return (Doubles4) _mm256_cvtps_pd ((__m128) values);
    }

    /** One settled crossover as a pipeline of its sections: the first stage, the second stage
        and, in the low band, the band allpass of the next crossover up. In step j the first
        works on sample j, the second on sample j - skew and the allpass on j - 2 skew, each
        with what the section before it gave skew steps earlier. So no section waits for
        another within a step and the processor overlaps their feedback loops, where sample by
        sample every sample would wait for the whole chain. Each section still takes its own
        samples in order with its own arithmetic, so the bands are exactly those of one filter
        after another.

        A stage holds the lowpass (lanes 0, 1) and the highpass (lanes 2, 3), which take the same
        input. The crossover reads the low band's buffer (the lowest, the block to split) and
        writes the low band into the low band's and the rest into the high band's. */
    struct SettledCrossover
    {
        /** Splits the signal in input (two channels: band lowBand, or for the lowest crossover
            the block to split, which so needs no copy into band 0) into band lowBand and the band
            above, with the next crossover's band allpass in the low band unless this is the top
            crossover. The state comes from the packed lanes and goes back there. One copy of this
            code serves every crossover. */
        template <bool InOrder>
        QRV_AVX2 static inline __attribute__ ((always_inline)) void run (Crossover& crossover,
                                                                         bool isTop,
                                                                         const float* const* input,
                                                                         float* const* bands,
                                                                         int lowBand,
                                                                         int n) noexcept
        {
            auto& packed = crossover.packed;

            SettledCrossover c;
            c.packed = &packed;
            c.first1 = packed.first.s1;
            c.first2 = packed.first.s2;
            c.second1 = packed.second.s1;
            c.second2 = packed.second.s2;

            c.inLeft = input[0];
            c.inRight = input[1];
            c.lowLeft = bands[2 * lowBand];
            c.lowRight = bands[2 * lowBand + 1];
            c.highLeft = bands[2 * lowBand + 2];
            c.highRight = bands[2 * lowBand + 3];

            if (! isTop)
            {
                c.allPass1 = packed.bandAllPass.s1;
                c.allPass2 = packed.bandAllPass.s2;

                if constexpr (InOrder)
                {
                    c.inOrder<true> (n);
                }
                else
                {
                    Steps<true> steps { c };
                    runSteps (steps, n);
                }

                packed.bandAllPass.s1 = c.allPass1;
                packed.bandAllPass.s2 = c.allPass2;
            }
            else if constexpr (InOrder)
            {
                c.inOrder<false> (n);
            }
            else
            {
                Steps<false> steps { c };
                runSteps (steps, n);
            }

            packed.first.s1 = c.first1;
            packed.first.s2 = c.first2;
            packed.second.s1 = c.second1;
            packed.second.s2 = c.second2;
        }

        /** The crossover's steps with the band allpass in the low band, or without. */
        template <bool WithBandAllPass>
        struct Steps
        {
            static constexpr int lag = (WithBandAllPass ? 2 : 1) * skew;

            template <bool AtEdge>
            QRV_AVX2 inline __attribute__ ((always_inline)) void step (int j, int n) noexcept
            {
                crossover.template step<WithBandAllPass, AtEdge> (j, n);
            }

            SettledCrossover& crossover;
        };

        /** The sections one sample at a time, each sample through all of them. */
        template <bool WithBandAllPass>
        QRV_AVX2 inline __attribute__ ((always_inline)) void inOrder (int n) noexcept
        {
            for (int j = 0; j < n; ++j)
            {
                // Read where they are used: loaded into registers in front of a loop of one to
                // three samples they would only go to the stack and back.
                const auto& coefficients = *opaque (packed);
                const auto input = widen (Pair::Floats { inLeft[j], inRight[j] });
                const auto first =
                    widen (coefficients.first.processWidened (__builtin_shufflevector (input, input, 0, 1, 0, 1),
                                                              first1,
                                                              first2));
                const auto out = coefficients.second.processWidened (first, second1, second2);
                highLeft[j] = out[2];
                highRight[j] = out[3];

                if (WithBandAllPass)
                {
                    const auto low = coefficients.bandAllPass.processWidened (widen (out), allPass1, allPass2);
                    lowLeft[j] = low[0];
                    lowRight[j] = low[1];
                }
                else
                {
                    lowLeft[j] = out[0];
                    lowRight[j] = out[1];
                }
            }
        }

        template <bool WithBandAllPass, bool AtEdge>
        QRV_AVX2 inline __attribute__ ((always_inline)) void step (int j, int n) noexcept
        {
            const auto& coefficients = *opaque (packed);

            // From the last section down, so each takes what the one before gave before it moves on.
            if (WithBandAllPass && isLive<AtEdge> (j, 2 * skew, n))
            {
                const auto low = coefficients.bandAllPass.processWidened (afterSecond[0], allPass1, allPass2);
                lowLeft[j - 2 * skew] = low[0];
                lowRight[j - 2 * skew] = low[1];
            }

            shift (afterSecond);

            if (isLive<AtEdge> (j, skew, n))
            {
                const auto out = coefficients.second.processWidened (afterFirst[0], second1, second2);
                afterSecond[skew - 1] = widen (out);

                if (! WithBandAllPass)
                {
                    lowLeft[j - skew] = out[0];
                    lowRight[j - skew] = out[1];
                }

                highLeft[j - skew] = out[2];
                highRight[j - skew] = out[3];
            }

            shift (afterFirst);

            if (isLive<AtEdge> (j, 0, n))
            {
                const auto input = widen (Pair::Floats { inLeft[j], inRight[j] });
                afterFirst[skew - 1] =
                    widen (coefficients.first.processWidened (__builtin_shufflevector (input, input, 0, 1, 0, 1),
                                                              first1,
                                                              first2));
            }
        }

        const Crossover::PackedLanes* packed;
        Doubles4 first1, first2, second1, second2; // each section's state
        Doubles4 allPass1 {},
            allPass2 {}; // in lanes 0 and 1 (lanes 2 and 3 run an empty section, free in a four-lane vector)
        Doubles4 afterFirst[(size_t) skew] {}, afterSecond[(size_t) skew] {}; // each stage's latest outputs
        const float* inLeft; // the low band's own channels, or the block's for the lowest crossover
        const float* inRight;
        float* lowLeft;
        float* lowRight;
        float* highLeft;
        float* highRight;
    };

    /** N settled dry allpasses in a row, as a pipeline like SettledCrossover's: in step j
        allpass k works on sample j - skew k. */
    template <int N>
    struct SettledDryPhase
    {
        static constexpr int lag = skew * (N - 1);

        template <bool InOrder>
        QRV_AVX2 static inline __attribute__ ((always_inline)) void run (Crossovers& crossovers,
                                                                         int firstCrossover,
                                                                         float* left,
                                                                         float* right,
                                                                         int n) noexcept
        {
            SettledDryPhase dry;
            dry.left = left;
            dry.right = right;

            for (int k = 0; k < N; ++k)
            {
                const auto& packed = crossovers.getUnchecked (firstCrossover + k)->packed.dryAllPass;
                dry.coefficients[k] = &packed;
                dry.state1[k] = packed.s1;
                dry.state2[k] = packed.s2;
            }

            if constexpr (InOrder)
                dry.inOrder (n);
            else
                runSteps (dry, n);

            for (int k = 0; k < N; ++k)
            {
                auto& packed = crossovers.getUnchecked (firstCrossover + k)->packed.dryAllPass;
                packed.s1 = dry.state1[k];
                packed.s2 = dry.state2[k];
            }
        }

        /** The allpasses one sample at a time, each sample through all of them. */
        QRV_AVX2 inline __attribute__ ((always_inline)) void inOrder (int n) noexcept
        {
            for (int j = 0; j < n; ++j)
            {
                auto sample = widen (Pair::Floats { left[j], right[j] });
                Pair::Floats out {};

#pragma GCC unroll 8
                for (int k = 0; k < N; ++k)
                {
                    out = opaque (coefficients[k])->processWidened (sample, state1[k], state2[k]);
                    sample = widen (out);
                }

                left[j] = out[0];
                right[j] = out[1];
            }
        }

        template <bool AtEdge>
        QRV_AVX2 inline __attribute__ ((always_inline)) void step (int j, int n) noexcept
        {
            // From the last down, so each takes what the one before gave before it moves on.
#pragma GCC unroll 8
            for (int k = N - 1; k >= 0; --k)
            {
                shift (output[k]);

                if (isLive<AtEdge> (j, skew * k, n))
                {
                    const auto out =
                        opaque (coefficients[k])
                            ->processWidened (k == 0 ? widen (Pair::Floats { left[j], right[j] }) : output[k - 1][0],
                                              state1[k],
                                              state2[k]);
                    output[k][skew - 1] = widen (out);

                    if (k == N - 1)
                    {
                        left[j - skew * k] = out[0];
                        right[j - skew * k] = out[1];
                    }
                }
            }
        }

        const Pair* coefficients[(size_t) N];
        Doubles2 state1[(size_t) N], state2[(size_t) N];
        Doubles2 output[(size_t) N][(size_t) skew] {}; // each allpass's latest outputs
        float* left;
        float* right;
    };

    // Up to this many dry allpasses run as one pipeline: their state then stays in registers.
    constexpr int maxDryPipeline = 3;

    // Each form in a function of its own, so that the pipelines' code is the same as without the
    // other.
    template <bool InOrder>
    QRV_AVX2 inline __attribute__ ((always_inline)) void splitSettled (Crossovers& crossovers,
                                                                       int numCrossovers,
                                                                       const float* const* input,
                                                                       float* const* bands,
                                                                       int n) noexcept
    {
        // The sample-by-sample form is small: the lowest crossover gets a copy of its own, which
        // keeps one more pointer out of the registers of every other crossover. The pipelines'
        // code is large, and one copy of it serves all.
        int first = 0;

        if constexpr (InOrder)
            SettledCrossover::run<InOrder> (*crossovers.getUnchecked (first++), numCrossovers == 1, input, bands, 0, n);

        for (int i = first; i < numCrossovers; ++i)
            SettledCrossover::run<InOrder> (*crossovers.getUnchecked (i),
                                            i + 1 == numCrossovers,
                                            i == 0 ? input : bands + 2 * i,
                                            bands,
                                            i,
                                            n);
    }

    template <bool InOrder>
    QRV_AVX2 inline __attribute__ ((always_inline)) void compensateSettled (Crossovers& crossovers,
                                                                            int numCrossovers,
                                                                            float* left,
                                                                            float* right,
                                                                            int n) noexcept
    {
        // Full pipelines first in the code: the product's three crossovers make one.
        for (int first = 0; first < numCrossovers; first += maxDryPipeline)
        {
            const auto count = numCrossovers - first;

            if (__builtin_expect (count >= maxDryPipeline, 1))
                SettledDryPhase<maxDryPipeline>::run<InOrder> (crossovers, first, left, right, n);
            else if (count == 2)
                SettledDryPhase<2>::run<InOrder> (crossovers, first, left, right, n);
            else
                SettledDryPhase<1>::run<InOrder> (crossovers, first, left, right, n);
        }
    }

    QRV_HOT_PATH QRV_AVX2 void splitSettledAvx2 (Crossovers& crossovers,
                                                 int numCrossovers,
                                                 const float* const* input,
                                                 float* const* bands,
                                                 int n) noexcept
    {
        splitSettled<false> (crossovers, numCrossovers, input, bands, n);
    }

    QRV_HOT_PATH QRV_AVX2 void splitSettledInOrderAvx2 (Crossovers& crossovers,
                                                        int numCrossovers,
                                                        const float* const* input,
                                                        float* const* bands,
                                                        int n) noexcept
    {
        splitSettled<true> (crossovers, numCrossovers, input, bands, n);
    }

    QRV_HOT_PATH QRV_AVX2 void compensateSettledAvx2 (Crossovers& crossovers,
                                                      int numCrossovers,
                                                      float* left,
                                                      float* right,
                                                      int n) noexcept
    {
        compensateSettled<false> (crossovers, numCrossovers, left, right, n);
    }

    QRV_HOT_PATH QRV_AVX2 void compensateSettledInOrderAvx2 (Crossovers& crossovers,
                                                             int numCrossovers,
                                                             float* left,
                                                             float* right,
                                                             int n) noexcept
    {
        compensateSettled<true> (crossovers, numCrossovers, left, right, n);
    }
}

#undef QRV_AVX2
#endif

QRVMultiBandBank::QRVMultiBandBank() { setMaxNumBands (2); }

void QRVMultiBandBank::setMaxNumBands (int maxBands)
{
    // A bank always holds at least one crossover.
    const auto wanted = juce::jmax (1, maxBands - 1);

    if (wanted == crossovers.size())
        return;

    // The new crossovers' state starts in their sections.
    splitInLanes = 0;
    dryInLanes = 0;
    crossovers.clear(); // deletes the last first and releases the storage

    for (int i = 0; i < wanted; ++i)
        crossovers.add (new Crossover());

    // Never leave more bands in use than there are crossovers to split them.
    numBands = juce::jmin (numBands, wanted + 1);
    numCrossovers = numBands - 1;
}

void QRVMultiBandBank::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);

    // Preparing clears the sections, and the lanes with them: nothing to write back.
    splitInLanes = 0;
    dryInLanes = 0;

    for (auto* crossover : crossovers)
    {
        crossover->lowPass.prepare (newSampleRate, newBlockSize);
        crossover->highPass.prepare (newSampleRate, newBlockSize);
        crossover->bandAllPass.prepare (newSampleRate, newBlockSize);
        crossover->dryAllPass.prepare (newSampleRate, newBlockSize);
    }

    // Keeps its storage when it has room, as the dry copy does.
    bandBuffer.setSize (2 * (crossovers.size() + 1), (int) newBlockSize, false, false, true);
    bandBuffer.clear();
}

void QRVMultiBandBank::setBands (int newNumBands,
                                 const juce::Array<float>& crossoverFrequencies,
                                 bool immediate) noexcept
{
    numBands = newNumBands <= 0 ? 1 : juce::jmin (newNumBands, crossovers.size() + 1);
    numCrossovers = numBands - 1;

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto f = crossoverFrequencies[i];
        auto* crossover = crossovers.getUnchecked (i);
        crossover->lowPass.setTypeAndCutoff (QRVIIRFilterType::lowPass, f, immediate);
        crossover->highPass.setTypeAndCutoff (QRVIIRFilterType::highPass, f, immediate);
        crossover->bandAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f, immediate);
        crossover->dryAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f, immediate);
    }

    // A filter that is still settled kept its design, so its packed lanes stay as they are; any
    // other change (a glide, a jump, other crossovers in use) sends the state back to the
    // sections, and the lanes are packed again once the path has settled.
    if (splitInLanes != numCrossovers || ! _isSplitSettled())
    {
        _storeSplitLanes();
        splitInLanes = 0;
        _enterSplitLanes();
    }

    if (dryInLanes != numCrossovers || ! _isDrySettled())
    {
        _storeDryLanes();
        dryInLanes = 0;
        _enterDryLanes();
    }
}

const QRVMultiBandBank::Crossover& QRVMultiBandBank::getCrossover (int i) const noexcept
{
    _storeSplitLanes();
    _storeDryLanes();
    return *crossovers.getUnchecked (i);
}

QRV_HOT_PATH float* QRVMultiBandBank::getBandWritePointer (int band, int channel) noexcept
{
    return bandBuffer.getWritePointer (2 * band + channel);
}

const float* QRVMultiBandBank::getBandReadPointer (int band, int channel) const noexcept
{
    return bandBuffer.getReadPointer (2 * band + channel);
}

QRV_HOT_PATH void QRVMultiBandBank::splitIntoBands (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    jassert (n <= bandBuffer.getNumSamples() && 2 * numBands <= bandBuffer.getNumChannels());

    splitBuffer = &buffer;

    if (n <= 0)
        return;

#if QRV_CROSSOVER_PIPELINES
    if (splitInLanes > 0 && QRVCpuFeatures::hasAvx2())
    {
        // The lowest crossover reads the block where it is (a cleared buffer holds zeros) and
        // writes band 0, so band 0 takes no copy first. The band channels are written through
        // the work buffer's own pointers: taking them marks it in use, as getWritePointer() does.
        const auto* const* input = buffer.getArrayOfReadPointers();
        auto* const* bands = bandBuffer.getArrayOfWritePointers();

        if (n < pipelinesFrom)
            splitSettledInOrderAvx2 (crossovers, splitInLanes, input, bands, n);
        else
            splitSettledAvx2 (crossovers, splitInLanes, input, bands, n);

        return;
    }
#endif

    QRVFewSampleCopy::copyFrom (bandBuffer, 0, buffer, 0, 0, n);
    QRVFewSampleCopy::copyFrom (bandBuffer, 1, buffer, 1, 0, n);
    _splitFilterByFilter (n);
}

void QRVMultiBandBank::_splitFilterByFilter (int n) noexcept
{
    _storeSplitLanes();
    splitInLanes = 0;

    for (int i = 0; i < numCrossovers; ++i)
    {
        bandBuffer.copyFrom (2 * i + 2, 0, bandBuffer, 2 * i, 0, n);
        bandBuffer.copyFrom (2 * i + 3, 0, bandBuffer, 2 * i + 1, 0, n);

        auto* crossover = crossovers.getUnchecked (i);
        crossover->lowPass.process (getBandWritePointer (i, 0), getBandWritePointer (i, 1), n);

        // Each band below the top two takes the allpass of the next crossover up only.
        if (i < numCrossovers - 1)
            crossovers.getUnchecked (i + 1)->bandAllPass.process (getBandWritePointer (i, 0),
                                                                  getBandWritePointer (i, 1),
                                                                  n);

        crossover->highPass.process (getBandWritePointer (i + 1, 0), getBandWritePointer (i + 1, 1), n);
    }

    // A glide that ended in this block leaves the path settled from the next block on.
    _enterSplitLanes();
}

bool QRVMultiBandBank::_isSplitSettled() const noexcept
{
    if (numCrossovers < 1)
        return false;

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto& crossover = *crossovers.getUnchecked (i);

        if (! (isSettled (crossover.lowPass) && isSettled (crossover.highPass)))
            return false;

        if (i + 1 < numCrossovers && ! isSettled (crossovers.getUnchecked (i + 1)->bandAllPass))
            return false;
    }

    return true;
}

bool QRVMultiBandBank::_isDrySettled() const noexcept
{
    if (numCrossovers < 1)
        return false;

    for (int i = 0; i < numCrossovers; ++i)
        if (! isSettled (crossovers.getUnchecked (i)->dryAllPass))
            return false;

    return true;
}

void QRVMultiBandBank::_enterSplitLanes() noexcept
{
#if QRV_CROSSOVER_PIPELINES
    if (splitInLanes > 0 || ! QRVCpuFeatures::hasAvx2() || ! _isSplitSettled())
        return;

    for (int i = 0; i < numCrossovers; ++i)
        packSplit (*crossovers.getUnchecked (i),
                   i + 1 < numCrossovers ? &crossovers.getUnchecked (i + 1)->bandAllPass : nullptr);

    splitInLanes = numCrossovers;
#endif
}

void QRVMultiBandBank::_enterDryLanes() noexcept
{
#if QRV_CROSSOVER_PIPELINES
    if (dryInLanes > 0 || ! QRVCpuFeatures::hasAvx2() || ! _isDrySettled())
        return;

    for (int i = 0; i < numCrossovers; ++i)
        packDry (*crossovers.getUnchecked (i));

    dryInLanes = numCrossovers;
#endif
}

void QRVMultiBandBank::_storeSplitLanes() const noexcept
{
#if QRV_CROSSOVER_PIPELINES
    for (int i = 0; i < splitInLanes; ++i)
        storeSplit (*crossovers.getUnchecked (i),
                    i + 1 < splitInLanes ? &crossovers.getUnchecked (i + 1)->bandAllPass : nullptr);
#endif
}

void QRVMultiBandBank::_storeDryLanes() const noexcept
{
#if QRV_CROSSOVER_PIPELINES
    for (int i = 0; i < dryInLanes; ++i)
        storeDry (*crossovers.getUnchecked (i));
#endif
}

namespace
{
    // Bands summed in one pass where there are at most this many; further bands are added after.
    constexpr int maxBandsInOnePass = 6;

    /** out = ((0 + band 0) + band 1) + ...: the sums, in the order, of adding each band to a
        cleared buffer (0 + x keeps the sign rules of that first addition), in one pass. Band k
        is channels[2 k]; none of them shares memory with out. */
    template <int N>
    void sumInOrder (float* __restrict out, const float* const* channels, int n) noexcept
    {
        const float* __restrict bands[(size_t) N];

        for (int k = 0; k < N; ++k)
            bands[k] = channels[2 * k];

        for (int i = 0; i < n; ++i)
        {
            auto sum = 0.0f + bands[0][i];

            for (int k = 1; k < N; ++k)
                sum += bands[k][i];

            out[i] = sum;
        }
    }

    void sumInOrder (float* out, const float* const* channels, int numBands, int n) noexcept
    {
        switch (std::min (numBands, maxBandsInOnePass))
        {
            case 1: sumInOrder<1> (out, channels, n); break;
            case 2: sumInOrder<2> (out, channels, n); break;
            case 3: sumInOrder<3> (out, channels, n); break;
            case 4: sumInOrder<4> (out, channels, n); break;
            case 5: sumInOrder<5> (out, channels, n); break;
            default: sumInOrder<maxBandsInOnePass> (out, channels, n); break;
        }

        for (int k = maxBandsInOnePass; k < numBands; ++k)
            juce::FloatVectorOperations::add (out, channels[2 * k], n);
    }

    /** The same sums for a block of a few samples, both channels in one pass: there setting up a
        pass per channel costs more than the additions. */
    void sumFewInOrder (float* left, float* right, const float* const* channels, int numBands, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            auto sumLeft = 0.0f + channels[0][i], sumRight = 0.0f + channels[1][i];

            for (int k = 1; k < numBands; ++k)
            {
                sumLeft += channels[2 * k][i];
                sumRight += channels[2 * k + 1][i];
            }

            left[i] = sumLeft;
            right[i] = sumRight;
        }
    }

    // Blocks shorter than this are summed in one pass for both channels.
    constexpr int sumOnePassBelow = 4;
}

QRV_HOT_PATH void QRVMultiBandBank::sumBands() noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();
    const auto* const* channels = bandBuffer.getArrayOfReadPointers();

    if (n < sumOnePassBelow)
    {
        sumFewInOrder (splitBuffer->getWritePointer (0), splitBuffer->getWritePointer (1), channels, numBands, n);
        return;
    }

    // Bands in channels 2b (left) and 2b + 1 (right).
    for (int channel = 0; channel < 2; ++channel)
        sumInOrder (splitBuffer->getWritePointer (channel), channels + channel, numBands, n);
}

QRV_HOT_PATH void QRVMultiBandBank::compensateDryPhase (float* left, float* right) noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();

    if (n <= 0)
        return;

#if QRV_CROSSOVER_PIPELINES
    if (dryInLanes > 0 && QRVCpuFeatures::hasAvx2())
    {
        if (n < pipelinesFrom)
            compensateSettledInOrderAvx2 (crossovers, dryInLanes, left, right, n);
        else
            compensateSettledAvx2 (crossovers, dryInLanes, left, right, n);

        return;
    }
#endif

    _compensateFilterByFilter (left, right, n);
}

void QRVMultiBandBank::_compensateFilterByFilter (float* left, float* right, int n) noexcept
{
    _storeDryLanes();
    dryInLanes = 0;

    for (int i = 0; i < numCrossovers; ++i)
        crossovers.getUnchecked (i)->dryAllPass.process (left, right, n);

    _enterDryLanes();
}
