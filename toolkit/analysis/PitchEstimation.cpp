/*
 * Estimates the pitch of a frame from its autocorrelation, and studies harmonics in a magnitude
 * spectrum. pitchEstimate fills one set of lag tables, then picks a lag either by the highest
 * normalised correlation peak or by the deepest dip of a normalised difference; the second route
 * overwrites the tables as it goes. Lags are refined by parabolas and returned as frequencies in
 * cycles per sample, with {0, 0} when no lag qualifies. The octave and inharmonicity routines
 * share a peak search within 5 % of an expected harmonic. zeroCrossingRate stands apart and works
 * on the waveform, carrying one sample between blocks.
 */
#include "toolkit/analysis/PitchEstimation.h"

#include "toolkit/numerics/ScalarSolvers.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/Convolution.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.1754944e-38f;

    /** The autocorrelation r[0 .. N - 1] of a frame with the energies of its first and last n - t
        samples, E1[t] and E2[t], for t = 0 .. half + 1 (one lag beyond every neighbour the search
        and its refinement read). */
    struct LagTables
    {
        float* r;
        float* e1;
        float* e2;

        // Equals the sum of (x[i] - x[i + t])² over the n - t overlapping samples, obtained
        // without another loop; a perfect repetition gives about 0.
        float difference (int t) const noexcept { return e1[t] + e2[t] - 2.0f * r[t]; }

        // Strict on the left and not on the right, so a flat top is reported once, at its first
        // lag. Needs t >= 1.
        bool isPeak (int t) const noexcept { return r[t] > 0.0f && r[t] > r[t - 1] && r[t] >= r[t + 1]; }

        /** The height of the parabola through the peak at t and its neighbours. */
        float refinedPeak (int t) const noexcept { return refinedExtremum (r[t - 1], r[t], r[t + 1]); }

        // Gives a maximum or a minimum alike. Values 1, 3, 2 yield slope 0.25 and 3 + 0.0625 /
        // 1.5, about 3.04. The middle value must not equal the mean of its neighbours; the strict
        // comparison in the callers' peak and dip tests ensures that it differs.
        static float refinedExtremum (float left, float middle, float right) noexcept
        {
            const float slope = (right - left) * 0.25f;
            return middle - slope * slope / ((left + right) * 0.5f - middle);
        }
    };

    /** The best lag of a search scored by fractions V/W, the first candidate with V > 0 winning
        over the start. */
    struct BestLag
    {
        int lag;
        float numerator = 0.0f, denominator = 1.0f;
        bool found = false;

        bool offer (int t, float v, float w) noexcept
        {
            // Compares V/W with the best fraction by cross-multiplication, which avoids a division
            // and holds for positive denominators. 3/4 replaces 2/3 because 9 > 8. Ties keep the
            // earlier lag, and a NaN is refused.
            if (! (denominator * v > numerator * w))
                return false;

            lag = t;
            numerator = v;
            denominator = w;
            found = true;
            return true;
        }
    };

    // Mode 0 scores a peak against the sum of the two segment energies, the other modes its square
    // against their product. Mode 2 also stops at the first strong peak and then looks only a
    // limited distance further, which favours the shorter period over its multiples.
    BestLag searchCorrelationPeaks (const LagTables& tables, int firstLag, int half, int mode)
    {
        BestLag best { firstLag };
        int t = firstLag;
        bool strongPeak = false;

        while (t < half)
        {
            if (! tables.isPeak (t))
            {
                ++t;
                continue;
            }

            const float peak = tables.refinedPeak (t);

            if (mode == 0)
            {
                best.offer (t, peak, tables.e1[t] + tables.e2[t]);
            }
            else
            {
                const float v = peak * peak, w = tables.e1[t] * tables.e2[t];

                // Both sides are squared, so this asks for a normalised correlation above 0.5.
                if (best.offer (t, v, w) && mode == 2 && v > 0.25f * w)
                    strongPeak = true;
            }

            // The lag after a peak cannot be a peak itself, as it is no higher than this one.
            // Stepping before the break also starts the second search beyond the strong peak.
            t += 2;

            if (strongPeak)
                break;
        }

        if (! strongPeak)
            return best;

        // About five periods further, a later peak must beat the first strong one by a margin
        // that grows with its lag.
        const float step = 0.1f / static_cast<float> (best.lag);
        // For a strong lag of 100, step is 0.001 and the search covers about 500 more lags, cut
        // off at half.
        const int limit = std::min (half, t + static_cast<int> (0.5f / step));
        float weight = 1.0f;

        while (t < limit)
        {
            if (! tables.isPeak (t))
            {
                ++t;
                continue;
            }

            weight -= step;
            const float v = tables.refinedPeak (t) * weight;
            best.offer (t, v * v, tables.e1[t] * tables.e2[t]);
            t += 2;
        }

        return best;
    }

    PitchEstimate finish (float lag, float clarity) noexcept
    {
        clarity = std::min (clarity, 1.0f);

        // A NaN clarity survives the minimum above and becomes 0 here.
        if (! (clarity > 0.0f))
            clarity = 0.0f;

        return { 1.0f / lag, clarity };
    }

    PitchEstimate correlationPitch (const LagTables& tables, int firstLag, int half, int mode)
    {
        const BestLag best = searchCorrelationPeaks (tables, firstLag, half, mode);

        if (! best.found)
            return { 0.0f, 0.0f };

        const int g = best.lag;
        const float energy = tables.e1[g] + tables.e2[g];
        // The lag was chosen on the correlation but is refined on the difference function. Its
        // vertex value over the energy measures the mismatch, so an exact repetition gives clarity
        // 1.
        const auto vertex = parabolicPeak (tables.difference (g - 1), tables.difference (g), tables.difference (g + 1));
        const float clarity = energy >= smallestNormalFloat ? 1.0f - vertex.value / energy : 0.0f;
        return finish (static_cast<float> (g) + vertex.offset, clarity);
    }

    /** The cumulative-mean-normalised difference: D(t) replaces r[t], N(t) replaces E1[t]. */
    PitchEstimate differencePitch (const LagTables& tables, int firstLag, int half)
    {
        float* weighted = tables.r;
        float* normalised = tables.e1;
        const float step = 1.0f / static_cast<float> (half);
        float s = 0.0f, total = 0.0f;

        // Overwriting in place works because lag t reads only its own table entries before
        // replacing them. After this loop difference() no longer yields meaningful values for
        // these lags.
        for (int t = 1; t < half; ++t)
        {
            s += step;
            // The polynomial rises from 1 near lag 0 to 2 at half, making long lags look less
            // periodic and so discouraging multiples of the period.
            const float weight = ((0.4624f * s - 0.0152f) * s + 0.5528f) * s + 1.0f;
            const float d = tables.difference (t) * weight;
            weighted[t] = d;
            total = total + d;
            // Divides by the running mean of the differences up to t. Lag 1 therefore gives 1, not
            // below the 1 stored at index 0, and can never count as a dip.
            normalised[t] = d * static_cast<float> (t) / total;
        }

        normalised[0] = 1.0f;

        // Starting at 1 means that a dip must be deeper than the running mean to be accepted. The
        // limit of half - 1 keeps t + 1 within the filled entries.
        float best = 1.0f;
        int g = 0, limit = half - 1;

        for (int t = firstLag; t < limit;)
        {
            if (! (normalised[t - 1] > normalised[t] && normalised[t] <= normalised[t + 1]))
            {
                ++t;
                continue;
            }

            const float dip = LagTables::refinedExtremum (normalised[t - 1], normalised[t], normalised[t + 1]);

            if (dip < best)
            {
                best = dip;
                g = t;

                // A clear dip ends the search soon after it, yet a deeper one slightly later may
                // still win: at t = 100 the lags up to 120 remain.
                if (dip < 0.1f)
                    limit = std::min (limit, t + 1 + t / 5);
            }

            t += 2;
        }

        if (g == 0)
            return { 0.0f, 0.0f };

        // The lag is refined on the weighted differences, while the clarity comes from the
        // normalised dip.
        const auto vertex = parabolicPeak (weighted[g - 1], weighted[g], weighted[g + 1]);
        return finish (static_cast<float> (g) + vertex.offset, 1.0f - best);
    }

    /** Where the peak near a harmonic's centre bin lies. */
    enum class HarmonicSearch
    {
        belowFirstBin,
        beyondHalf,
        found
    };

    /** Searches magnitudes between trunc (centre·0.95 + 0.5) and trunc (centre·1.05 + 0.5), limited
        below half, for the largest value; bin receives its index. */
    HarmonicSearch findHarmonicPeak (int& bin, const float* magnitudes, float centre, int half)
    {
        // A centre of 100 searches bins 95 to 105. Bin 0 is excluded, and both range tests come
        // before the integer conversion so that only representable values are converted. bin is
        // written only when the result is found.
        const float low = std::trunc (centre * 0.95f + 0.5f);

        if (! (low > 0.0f))
            return HarmonicSearch::belowFirstBin;

        if (low >= static_cast<float> (half))
            return HarmonicSearch::beyondHalf;

        const int lo = static_cast<int> (low);
        const float high = std::trunc (centre * 1.05f + 0.5f);
        const int width = high < static_cast<float> (half) ? static_cast<int> (high) - lo + 1 : half - lo;
        bin = lo + vectorArgMax (magnitudes + lo, width);
        return HarmonicSearch::found;
    }
}

PitchEstimate pitchEstimate (const float* x, int n, int mode)
{
    if (n < 4)
        return { 0.0f, 0.0f };

    const int half = n >> 1;
    const int tableSize = half + 2;
    auto buffer = allocateScratch<float> (static_cast<size_t> (nextPowerOfTwo (2 * n)), true);
    auto energies = allocateScratch<float> (2 * static_cast<size_t> (tableSize));

    if (buffer == nullptr || energies == nullptr)
        return { 0.0f, 0.0f };

    const LagTables tables { buffer.get(), energies.get(), energies.get() + tableSize };
    std::copy (x, x + n, tables.r);
    autocorrelateFft (tables.r, n);

    float total = 0.0f;

    for (int i = 0; i < n; ++i)
        total += x[i] * x[i];

    tables.e1[0] = tables.e2[0] = total;

    // Each further lag drops one sample from either segment: the last one still in the leading
    // part and the first one still in the trailing part. For n = 8, lag 1 removes x[7] and x[0].
    for (int t = 1; t < tableSize; ++t)
    {
        tables.e1[t] = tables.e1[t - 1] - x[n - t] * x[n - t];
        tables.e2[t] = tables.e2[t - 1] - x[t - 1] * x[t - 1];
    }

    // Skips the broad lobe around lag 0, where small lags would otherwise look like excellent
    // periods. If the correlation never turns negative this ends at half, and the searches
    // starting there find nothing.
    int firstNegative = 1;

    while (firstNegative < half && ! (tables.r[firstNegative] < 0.0f))
        ++firstNegative;

    if (mode >= 0 && mode <= 2)
        return correlationPitch (tables, firstNegative, half, mode);

    return differencePitch (tables, mode == 3 ? 1 : firstNegative, half);
}

PitchEstimate pitchEstimate (const float* x, int n, PitchMethod method)
{
    return pitchEstimate (x, n, static_cast<int> (method));
}

int pitchOctaveCorrect (const float* magnitudes, int n, float f0)
{
    const int half = n >> 1;
    // Harmonics are counted from half of f0, so index 2 is f0 itself, 1 an octave below, 4 an
    // octave above and 6 three times f0. With n = 2048 and f0 = 0.05, index 2 is centred at bin
    // 102.4.
    const float fundamental = static_cast<float> (n) * (f0 * 0.5f);
    float amplitude[13] = {};
    int bin[13] = {};
    float centre = 0.0f;

    for (int h = 1; h <= 12; ++h)
    {
        centre += fundamental;
        const auto search = findHarmonicPeak (bin[h], magnitudes, centre, half);

        if (search == HarmonicSearch::beyondHalf)
        {
            std::fill (bin + h, bin + 13, half - 1);
            break;
        }

        if (search == HarmonicSearch::found)
            amplitude[h] = magnitudes[bin[h]];
    }

    const float even = amplitude[2] + amplitude[4] + amplitude[6] + amplitude[8] + amplitude[10] + amplitude[12];

    // Noticeable energy at odd multiples of f0/2, more than a tenth of the even sum, means that
    // the lower octave is the better fundamental.
    if (amplitude[1] + even + amplitude[3] + amplitude[5] > 1.1f * even)
        return bin[1];

    // If nearly all the even energy sits at multiples of 2·f0, the pitch moves up an octave; the
    // next test does the same for 3·f0. The comparisons are strict, so an empty spectrum falls
    // through to index 2.
    if (amplitude[4] + amplitude[8] + amplitude[12] > 0.9f * even)
        return bin[4];

    if (amplitude[6] + amplitude[12] > 0.9f * even)
        return bin[6];

    return bin[2];
}

// Fits b in the model f(h) = h·f0·(1 + b·(h² - 1)) by least squares weighted with the magnitudes.
// With b = 0.0001 the tenth partial lies about 1 % above 10·f0. The first partial has zero stretch
// and so does not influence b.
float inharmonicityEstimate (int* partialBins, int count, const float* magnitudes, const float* freqs, int n, float f0)
{
    const int half = n >> 1;
    const float fundamental = static_cast<float> (n) * f0;
    float b = 0.0f, numerator = 0.0f, denominator = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const float h = static_cast<float> (i + 1);
        const float stretch = h * h - 1.0f;
        int k = 0;
        const auto search = findHarmonicPeak (k, magnitudes, (b * stretch + 1.0f) * fundamental * h, half);

        if (search == HarmonicSearch::beyondHalf)
        {
            std::fill (partialBins + i, partialBins + count, half - 1);
            break;
        }

        partialBins[i] = k;

        if (search == HarmonicSearch::found)
        {
            const float weight = magnitudes[k] * stretch;
            numerator += (freqs[k] / h - f0) * weight;
            denominator += weight * f0 * stretch;
        }

        // From the sixth partial on, the current fit steers the next search window; earlier values
        // would rest on too few partials.
        if (i >= 5 && denominator >= smallestNormalFloat)
            b = numerator / denominator;
    }

    // Covers lists that ended before the sixth partial, for which b has not been computed yet.
    if (denominator >= smallestNormalFloat && b == 0.0f)
        b = numerator / denominator;

    return b;
}

// Divides the number of intervals between interpolated crossings by the time from the first to the
// last. Crossings at 4.5, 9.5 and 14.5 give 2 / 10 = 0.2 per sample; a single crossing gives 0.
float zeroCrossingRate (const float* x, float* previous, int n)
{
    if (n <= 0)
        return 0.0f;

    // Only called when the two samples have opposite signs, so the divisor is not 0. Samples 1 and
    // -1 put the crossing at j - 0.5.
    auto crossingAt = [x] (int j) { return static_cast<float> (j) + x[j] / (x[j - 1] - x[j]); };

    float first;
    int next;

    if (*previous * x[0] < 0.0f)
    {
        // The carried sample sits at position -1, so this crossing has a negative position: 1
        // followed by -3 gives -0.75.
        first = x[0] / (*previous - x[0]);
        next = 1;
    }
    else
    {
        next = 1;

        while (next < n && ! (x[next - 1] * x[next] < 0.0f))
            ++next;

        if (next >= n)
        {
            *previous = x[n - 1];
            return 0.0f;
        }

        first = crossingAt (next);
        ++next;
    }

    // Counts the crossings after the first one, which equals the number of intervals.
    int count = 0;
    float last = first;

    for (int j = next; j < n; ++j)
    {
        if (x[j - 1] * x[j] < 0.0f)
        {
            ++count;
            last = crossingAt (j);
        }
    }

    *previous = x[n - 1];
    return count > 0 ? static_cast<float> (count) / (last - first) : 0.0f;
}
