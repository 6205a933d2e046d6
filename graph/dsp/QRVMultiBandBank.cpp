#include "graph/dsp/QRVMultiBandBank.h"

#include "graph/dsp/QRVCpuFeatures.h"
#include "graph/dsp/QRVIIRSectionLanes.h"

// Four-lane double vectors are passed between always-inlined helpers only; the calling
// convention GCC warns about never applies.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
    // Settled filters of this many crossovers run together, sample by sample: their recursions
    // are independent, so running them side by side keeps the processor busy where one filter
    // alone would wait on its own feedback. The results are those of one filter after another.
    constexpr int maxRunTogether = 8;

    /** A settled crossover's lowpass and highpass, which take the same input. With four lanes
        (where four doubles are one instruction) the lowpass (lanes 0, 1) and the highpass
        (lanes 2, 3) share each section's vector; with two lanes each runs as stereo pairs. */
    template <int Lanes>
    struct LowAndHighPass;

    template <>
    struct LowAndHighPass<4>
    {
        void load (const QRVMultiBandBank::Crossover& c) noexcept
        {
            first = QRVIIRSectionLanes<4> (c.lowPass.loadStage (0), c.highPass.loadStage (0));
            second = QRVIIRSectionLanes<4> (c.lowPass.loadStage (1), c.highPass.loadStage (1));
        }

        void store (QRVMultiBandBank::Crossover& c) const noexcept
        {
            c.lowPass.storeStage (0, first.half<QRVIIRSectionPair> (0));
            c.highPass.storeStage (0, first.half<QRVIIRSectionPair> (1));
            c.lowPass.storeStage (1, second.half<QRVIIRSectionPair> (0));
            c.highPass.storeStage (1, second.half<QRVIIRSectionPair> (1));
        }

        /** The low band of rest; rest becomes what the highpass passes on. */
        inline QRVIIRSectionPair::Floats split (QRVIIRSectionPair::Floats& rest) noexcept
        {
            using Floats4 = QRVIIRSectionLanes<4>::Floats;
            const auto both = second.process (first.process (Floats4 { rest[0], rest[1], rest[0], rest[1] }));
            rest = QRVIIRSectionPair::Floats { both[2], both[3] };
            return QRVIIRSectionPair::Floats { both[0], both[1] };
        }

        QRVIIRSectionLanes<4> first, second;
    };

    template <>
    struct LowAndHighPass<2>
    {
        void load (const QRVMultiBandBank::Crossover& c) noexcept
        {
            for (int stage = 0; stage < 2; ++stage)
            {
                lowPass[stage] = c.lowPass.loadStage (stage);
                highPass[stage] = c.highPass.loadStage (stage);
            }
        }

        void store (QRVMultiBandBank::Crossover& c) const noexcept
        {
            for (int stage = 0; stage < 2; ++stage)
            {
                c.lowPass.storeStage (stage, lowPass[stage]);
                c.highPass.storeStage (stage, highPass[stage]);
            }
        }

        inline QRVIIRSectionPair::Floats split (QRVIIRSectionPair::Floats& rest) noexcept
        {
            const auto low = lowPass[1].process (lowPass[0].process (rest));
            rest = highPass[1].process (highPass[0].process (rest));
            return low;
        }

        QRVIIRSectionPair lowPass[2], highPass[2];
    };

    template <int Lanes>
    struct SettledCrossover
    {
        LowAndHighPass<Lanes> filters;
        QRVIIRSectionPair bandAllPass;
    };

    template <int K>
    bool isSettled (const QRVIIRMultiFilter<K, QRVIIRFilter>& filter) noexcept
    {
        return ! filter.needsCoefficientUpdate();
    }
}

QRVMultiBandBank::QRVMultiBandBank()
{
    setMaxNumBands (2);
}

void QRVMultiBandBank::setMaxNumBands (int maxBands)
{
    // A bank always holds at least one crossover.
    const auto wanted = juce::jmax (1, maxBands - 1);

    if (wanted == crossovers.size())
        return;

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

    for (auto* crossover : crossovers)
    {
        crossover->lowPass.prepare (newSampleRate, newBlockSize);
        crossover->highPass.prepare (newSampleRate, newBlockSize);
        crossover->bandAllPass.prepare (newSampleRate, newBlockSize);
        crossover->dryAllPass.prepare (newSampleRate, newBlockSize);
    }

    bandBuffer.setSize (2 * (crossovers.size() + 1), (int) newBlockSize);
    bandBuffer.clear();
}

void QRVMultiBandBank::setBands (int newNumBands, const juce::Array<float>& crossoverFrequencies, bool immediate) noexcept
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
}

float* QRVMultiBandBank::getBandWritePointer (int band, int channel) noexcept
{
    return bandBuffer.getWritePointer (2 * band + channel);
}

const float* QRVMultiBandBank::getBandReadPointer (int band, int channel) const noexcept
{
    return bandBuffer.getReadPointer (2 * band + channel);
}

void QRVMultiBandBank::splitIntoBands (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    jassert (n <= bandBuffer.getNumSamples() && 2 * numBands <= bandBuffer.getNumChannels());

    splitBuffer = &buffer;
    bandBuffer.copyFrom (0, 0, buffer, 0, 0, n);
    bandBuffer.copyFrom (1, 0, buffer, 1, 0, n);

    if (_canSplitSettled())
    {
        _splitSettled (n);
        return;
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        bandBuffer.copyFrom (2 * i + 2, 0, bandBuffer, 2 * i, 0, n);
        bandBuffer.copyFrom (2 * i + 3, 0, bandBuffer, 2 * i + 1, 0, n);

        auto* crossover = crossovers.getUnchecked (i);
        crossover->lowPass.process (getBandWritePointer (i, 0), getBandWritePointer (i, 1), n);

        // Each band below the top two takes the allpass of the next crossover up only.
        if (i < numCrossovers - 1)
            crossovers.getUnchecked (i + 1)->bandAllPass.process (getBandWritePointer (i, 0), getBandWritePointer (i, 1), n);

        crossover->highPass.process (getBandWritePointer (i + 1, 0), getBandWritePointer (i + 1, 1), n);
    }
}

bool QRVMultiBandBank::_canSplitSettled() const noexcept
{
    if (numCrossovers < 1 || numCrossovers > maxRunTogether)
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

namespace
{
    using Crossovers = juce::OwnedArray<QRVMultiBandBank::Crossover>;

    template <int Lanes>
    inline __attribute__ ((always_inline)) void splitSettledCrossovers (Crossovers& crossovers, int numCrossovers,
                                                                         QRVMultiBandBank& bank, int n) noexcept
    {
        SettledCrossover<Lanes> settled[maxRunTogether];
        float* left[maxRunTogether + 1];
        float* right[maxRunTogether + 1];

        for (int i = 0; i < numCrossovers; ++i)
        {
            settled[i].filters.load (*crossovers.getUnchecked (i));

            if (i + 1 < numCrossovers)
                settled[i].bandAllPass = crossovers.getUnchecked (i + 1)->bandAllPass.loadStage (0);
        }

        for (int b = 0; b <= numCrossovers; ++b)
        {
            left[b] = bank.getBandWritePointer (b, 0);
            right[b] = bank.getBandWritePointer (b, 1);
        }

        // Per sample: what reaches crossover i is split into its low band (with the next
        // crossover's allpass) and the rest, which goes on to crossover i + 1.
        for (int j = 0; j < n; ++j)
        {
            QRVIIRSectionPair::Floats rest { left[0][j], right[0][j] };

            for (int i = 0; i < numCrossovers; ++i)
            {
                auto& crossover = settled[i];
                auto low = crossover.filters.split (rest);

                if (i + 1 < numCrossovers)
                    low = crossover.bandAllPass.process (low);

                left[i][j] = low[0];
                right[i][j] = low[1];
            }

            left[numCrossovers][j] = rest[0];
            right[numCrossovers][j] = rest[1];
        }

        for (int i = 0; i < numCrossovers; ++i)
        {
            settled[i].filters.store (*crossovers.getUnchecked (i));

            if (i + 1 < numCrossovers)
                crossovers.getUnchecked (i + 1)->bandAllPass.storeStage (0, settled[i].bandAllPass);
        }
    }

   #if defined (__x86_64__) || defined (__i386__)
    // The same source for AVX2 (without FMA, so the arithmetic stays exactly the same): a
    // four-lane vector of doubles is one instruction instead of two.
    __attribute__ ((target ("avx2"))) void splitSettledCrossoversAvx2 (Crossovers& crossovers, int numCrossovers,
                                                                        QRVMultiBandBank& bank, int n) noexcept
    {
        splitSettledCrossovers<4> (crossovers, numCrossovers, bank, n);
    }
   #endif
}

void QRVMultiBandBank::_splitSettled (int n) noexcept
{
   #if defined (__x86_64__) || defined (__i386__)
    if (QRVCpuFeatures::hasAvx2())
    {
        splitSettledCrossoversAvx2 (crossovers, numCrossovers, *this, n);
        return;
    }
   #endif

    splitSettledCrossovers<2> (crossovers, numCrossovers, *this, n);
}

void QRVMultiBandBank::sumBands() noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();

    // clear() leaves a buffer that is already marked clear untouched.
    splitBuffer->clear (0, 0, n);
    splitBuffer->clear (1, 0, n);

    auto* left = splitBuffer->getWritePointer (0);
    auto* right = splitBuffer->getWritePointer (1);

    for (int b = 0; b < numBands; ++b)
    {
        juce::FloatVectorOperations::add (left, bandBuffer.getReadPointer (2 * b), n);
        juce::FloatVectorOperations::add (right, bandBuffer.getReadPointer (2 * b + 1), n);
    }
}

void QRVMultiBandBank::compensateDryPhase (float* left, float* right) noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();
    auto allSettled = numCrossovers <= maxRunTogether;

    for (int i = 0; i < numCrossovers && allSettled; ++i)
        allSettled = isSettled (crossovers.getUnchecked (i)->dryAllPass);

    if (! allSettled)
    {
        for (int i = 0; i < numCrossovers; ++i)
            crossovers.getUnchecked (i)->dryAllPass.process (left, right, n);

        return;
    }

    // The allpasses in a row, sample by sample (see maxRunTogether).
    QRVIIRSectionPair allpasses[maxRunTogether];

    for (int i = 0; i < numCrossovers; ++i)
    {
        allpasses[i] = crossovers.getUnchecked (i)->dryAllPass.loadStage (0);
    }

    for (int j = 0; j < n; ++j)
    {
        QRVIIRSectionPair::Floats samples { left[j], right[j] };

        for (int i = 0; i < numCrossovers; ++i)
            samples = allpasses[i].process (samples);

        left[j] = samples[0];
        right[j] = samples[1];
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        crossovers.getUnchecked (i)->dryAllPass.storeStage (0, allpasses[i]);
    }
}
