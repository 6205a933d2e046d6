/*
 * Filters a stereo signal through one or two sections per channel, with coefficients designed from
 * smoothed cutoff, Q, gain and spread. setTypeAndCutoff() only sets targets and raises
 * needsUpdate; the design itself happens in updateCoefficients(), just before the next sample is
 * filtered. process() goes one sample at a time while that flag is up, then hands the rest of the
 * block to a stereo loop that works on section pairs and writes their state back at the end.
 * prepare() has to come first, since it sets the cutoff limit the design uses.
 */
#include "dsp/QRVIIRMultiFilter.h"

#include <algorithm>
#include <cmath>

template <int K, typename Section>
QRVIIRMultiFilter<K, Section>::QRVIIRMultiFilter() noexcept
{
    // A multiplicative glide moves by ratios and cannot start from or reach zero, which the 1 Hz
    // floor in setTypeAndCutoff() rules out.
    smoothers[cutoffIndex].isMultiplicative = true;

    // Even sections read the left set and odd ones the right, so both stages of a channel share
    // one design. The pointers aim into this object, so it must not be copied or moved bytewise.
    sections[0].coefficients = &leftCoefficients;
    sections[1].coefficients = &rightCoefficients;
    sections[2].coefficients = &leftCoefficients;
    sections[3].coefficients = &rightCoefficients;
}

template <int K, typename Section>
bool QRVIIRMultiFilter<K, Section>::_anySmoothing() const noexcept
{
    return std::any_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isSmoothing(); });
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<4>::prepare (newSampleRate, newBlockSize);

    for (size_t i = 0; i < numSectionsUsed; ++i)
    {
        sections[i].reset();
        sections[i].order = sections[i].coefficients->order;
    }

    // Stays just short of half the sample rate, where the tangent in the design has its pole. At
    // 44100 Hz this is 21939.75 Hz, so the 22000 Hz default below is designed at that limit.
    maxCutoff = newSampleRate * 0.5f * 0.995f;
    type = QRVIIRFilterType::lowPass;

    smoothers[cutoffIndex].setCurrentAndTargetValue (22000.0f);
    smoothers[qIndex].setCurrentAndTargetValue (butterworthQ);
    smoothers[gainIndex].setCurrentAndTargetValue (1.0f);
    smoothers[spreadIndex].setCurrentAndTargetValue (0.0f);

    needsUpdate = true;
    // Marks copies of the old design as out of date now, although the new one is made only at the
    // first sample.
    ++designCount;
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::setTypeAndCutoff (QRVIIRFilterType newType, float cutoffHz, bool immediate) noexcept
{
    // Must precede the limiting: NaN fails both comparisons there and would end up in the
    // smoother.
    if (! std::isfinite (cutoffHz))
        cutoffHz = smoothers[cutoffIndex].getTargetValue();

    const auto cutoff = cutoffHz < 1.0f ? 1.0f : std::min (cutoffHz, nyquist);
    // In the order of SmootherIndex, because the loops below pair them by position.
    const float targets[] = { cutoff, butterworthQ, 1.0f, 0.0f };

    if (immediate || ! smoothingEnabled)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            // Compared before the target is overwritten, so repeating the same settings costs no
            // redesign. Cutting short a glide to the same target needs no flag here, as the glide
            // has already raised it.
            if (smoothers[i].getTargetValue() != targets[i])
                needsUpdate = true;

            smoothers[i].setCurrentAndTargetValue (targets[i]);
        }
    }
    else
    {
        for (size_t i = 0; i < 4; ++i)
            smoothers[i].setTargetValue (targets[i]);
    }

    if (newType != type)
    {
        type = newType;
        needsUpdate = true;
    }

    // The gliding branch relies on this check to start the redesigns.
    if (_anySmoothing())
        needsUpdate = true;
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::updateCoefficients() noexcept
{
    // Each call moves the glide on by one sample, so an extra call would shorten it.
    const auto fc = smoothers[cutoffIndex].getNextValue();
    const auto q = smoothers[qIndex].getNextValue();
    const auto g = smoothers[gainIndex].getNextValue();
    const auto d = smoothers[spreadIndex].getNextValue();

    auto leftCutoff = fc;
    auto rightCutoff = fc;

    // Positive spread lowers the left cutoff and raises the right, negative spread the reverse.
    // With fc = 1000 and d = 0.5, left is 750 Hz and right 2000 Hz; d = -0.5 swaps them.
    if (d > 0.0f)
    {
        leftCutoff = fc - d * (0.5f * fc);
        rightCutoff = fc + d * (2.0f * fc);
    }
    else if (d < 0.0f)
    {
        leftCutoff = fc - d * (2.0f * fc);
        rightCutoff = fc + d * (0.5f * fc);
    }

    // The 2.5 Hz floor keeps the design's division by the tangent away from zero; a requested 1 Hz
    // is therefore designed at 2.5 Hz.
    const auto limit = [this] (float c) { return c < 2.5f ? 2.5f : std::min (c, maxCutoff); };
    leftCutoff = limit (leftCutoff);
    rightCutoff = limit (rightCutoff);

    makeIIRCoefficients (leftCoefficients, type, (double) sampleRate, (double) leftCutoff, (double) q, (double) g);

    // Without spread, or when both cutoffs hit the same limit, one design serves both channels.
    if (rightCutoff == leftCutoff)
        rightCoefficients = leftCoefficients;
    else
        makeIIRCoefficients (rightCoefficients,
                             type,
                             (double) sampleRate,
                             (double) rightCutoff,
                             (double) q,
                             (double) g);

    ++designCount;

    // A change between first and second order restarts the state; within one order it is kept.
    for (size_t i = 0; i < numSectionsUsed; ++i)
    {
        auto& section = sections[i];

        if (section.order != section.coefficients->order)
        {
            section.order = section.coefficients->order;
            section.reset();
        }
    }

    // Read after the smoothers have advanced: the step that ends a glide has just been designed
    // with the final values, so the flag can drop.
    needsUpdate = _anySmoothing();
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::processSampleBySample (float* leftSamples,
                                                           float* rightSamples,
                                                           int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (needsUpdate)
            updateCoefficients();

        for (size_t stage = 0; stage < (size_t) numStages; ++stage)
        {
            leftSamples[i] = sections[2 * stage].processSample (leftSamples[i]);
            rightSamples[i] = sections[2 * stage + 1].processSample (rightSamples[i]);
        }
    }
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::process (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // A glide redesigns before every sample; it never starts again inside this call.
    int i = 0;

    // Single-sample calls let the flag be read again after each one. If a glide ends on sample 10
    // of 64, the remaining 54 take the settled path.
    for (; i < numSamples && needsUpdate; ++i)
        processSampleBySample (leftSamples + i, rightSamples + i, 1);

    if (i < numSamples)
        _processSettled (leftSamples + i, rightSamples + i, numSamples - i);
}

template <int K, typename Section>
void QRVIIRMultiFilter<K, Section>::_processSettled (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // The pair works with the design as it stands here, so nothing in this call may change the
    // coefficients.
    QRVIIRSectionPair first (sections[0], sections[1]);

    if constexpr (numStages == 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto out = first.process (QRVIIRSectionPair::Floats { leftSamples[i], rightSamples[i] });
            leftSamples[i] = out[0];
            rightSamples[i] = out[1];
        }
    }
    else
    {
        QRVIIRSectionPair second (sections[2], sections[3]);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto out =
                second.process (first.process (QRVIIRSectionPair::Floats { leftSamples[i], rightSamples[i] }));
            leftSamples[i] = out[0];
            rightSamples[i] = out[1];
        }

        second.storeState (sections[2], sections[3]);
    }

    // Without this the next block would resume from the state before this one and break the
    // signal's continuity.
    first.storeState (sections[0], sections[1]);
}

// The member definitions live in this source file, so another K or Section type needs its own line
// here to link.
template class QRVIIRMultiFilter<0, QRVIIRFilter>;
template class QRVIIRMultiFilter<1, QRVIIRFilter>;
