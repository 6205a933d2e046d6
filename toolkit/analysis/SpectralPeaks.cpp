/*
 * Turns a frame into peak amplitudes with optional refined frequencies and times. Setup derives
 * two companion windows from the normalised window and fits a polynomial that undoes the main
 * lobe's droop. Analysis then transforms the frame under up to three windows, divides the
 * companion spectra by the main one through a shared reciprocal in scratch, and scans the bins for
 * local maxima. The scan reads the reassigned frequencies when they were requested, so that block
 * has to run before it.
 */
#include "toolkit/analysis/SpectralPeaks.h"

#include "toolkit/numerics/ChebyshevSeries.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/ComplexVector.h"
#include "toolkit/vector/VectorCalculus.h"
#include "toolkit/vector/VectorConversions.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.1754944e-38f;
    constexpr int lobeTransformSize = 1024;
    constexpr int lobeBinsPerFrameBin = 64;

    /** values[i] = start + i·(end - start)/(n - 1) by repeated addition in double; the midpoint
        for n = 1. */
    void fillStraightLine (float* values, int n, float start, float end) noexcept
    {
        if (n == 1)
        {
            values[0] = (start + end) * 0.5f;
            return;
        }

        // The step is kept in double so that repeated addition over a long frame does not build up
        // float error.
        const double step = static_cast<double> (end - start) / (n - 1);
        double v = start;

        for (int i = 0; i < n; ++i, v += step)
            values[i] = static_cast<float> (v);
    }

    /** The windowed frame's spectrum: values ·= window, forward transform, Nyquist value 0. */
    void windowedSpectrum (float* values, const float* window, int n) noexcept
    {
        vectorMultiply (values, window, n);
        fftRealForward (values, n);
        // Slot 1 of the packed spectrum shares bin 0 with the DC value. Clearing it makes bin 0 a
        // plain real number, so the complex products and quotients below treat it like the other
        // bins.
        values[1] = 0.0f;
    }

    bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }
}

void spectralPeakSetup (float* window, float* freqWindow, float* timeWindow, PeakAmplitudeCorrection* correction, int a)
{
    // Below 16 the stride a / 16 used for the lobe would be 0.
    if (a < 16)
        return;

    vectorScale (window, 1.0f / vectorSum (window, a), a + 1);

    vectorCopy (freqWindow, window, a + 1);
    vectorDerivative (freqWindow, a + 1);
    vectorScale (freqWindow, -1.0f / (static_cast<float> (a) * 6.2831855f), a);

    fillStraightLine (timeWindow, a + 1, -0.5f, 0.5f);
    vectorMultiply (timeWindow, window, a);

    // The main lobe: the window sampled at sixteenths of its length, centred in a long transform,
    // so that 64 transform bins span one frame bin.
    std::array<float, lobeTransformSize> lobe {};
    // Seventeen points at stride a / 16 run from window[0] to window[a] when a is a multiple of
    // 16, which is why the window needs a + 1 entries. They span 16 steps, and 1024 / 16 = 64
    // gives the bins per frame bin.
    vectorGatherStrided (lobe.data() + 504, window, 17, a / 16, 0);
    fftRealForward (lobe.data(), lobeTransformSize);
    lobe[1] = 0.0f;

    constexpr int tableSize = 2 * lobeBinsPerFrameBin + 1;
    std::array<float, tableSize> table {};
    complexMagnitude (table.data() + lobeBinsPerFrameBin, lobe.data(), lobeBinsPerFrameBin + 1);
    // Mirrors the lobe about its centre: entries 65 .. 128 are copied to 0 .. 63 and reversed, so
    // table[63] equals table[65]. The table then covers offsets from -1 to 1 bin.
    vectorCopy (table.data(), table.data() + lobeBinsPerFrameBin + 1, lobeBinsPerFrameBin);
    vectorReverse (table.data(), lobeBinsPerFrameBin);

    const float centre = table[lobeBinsPerFrameBin];

    // Inverts the lobe, so an entry is the gain that restores a peak seen at that offset to its
    // centred height.
    for (auto& t : table)
        t = centre / t;

    double c[9];
    chebyshevFit (c, 8, table.data(), tableSize);
    chebyshevToPoly (c, 8);

    // The symmetric table leaves only even powers of interest, and dividing by c[0] makes the
    // correction exactly 1 at offset 0.
    correction->coef2 = static_cast<float> (c[2] / c[0]);
    correction->coef4 = static_cast<float> (c[4] / c[0]);
    correction->coef6 = static_cast<float> (c[6] / c[0]);
    correction->coef8 = static_cast<float> (c[8] / c[0]);
}

void spectralPeakAnalysis (float* frame,
                           float* freqOut,
                           float* peaksOut,
                           float* timeOut,
                           int n,
                           const float* window,
                           const float* freqWindow,
                           const float* timeWindow,
                           float* scratch,
                           const PeakAmplitudeCorrection* correction)
{
    if (n < 4 || ! isPowerOfTwo (n))
        return;

    const int half = n / 2;

    // The copies must be taken before the transform below overwrites frame in place.
    if (freqOut != nullptr)
        vectorCopy (freqOut, frame, n);

    if (timeOut != nullptr)
        vectorCopy (timeOut, frame, n);

    windowedSpectrum (frame, window, n);

    if (freqOut != nullptr || timeOut != nullptr)
    {
        // 1/X per bin, with bins far below the spectrum's level lifted so the quotient stays finite.
        complexCopy (scratch, frame, half);
        // The floor follows the spectrum's level, and its absolute minimum has a square of about
        // 4.7e-38, still a normal float.
        const float floor = std::max (complexRms (scratch, half) * 1.0e-6f, 2.1684043e-19f);
        complexReplaceSmall (scratch, floor, floor, half);
        complexReciprocal (scratch, half);
    }

    if (freqOut != nullptr)
    {
        windowedSpectrum (freqOut, freqWindow, n);
        complexMultiply (freqOut, scratch, half);
        // The imaginary part of the quotient is the deviation from the bin centre in cycles per
        // sample. Packing it into the lower half frees the upper half for the bin centres k/n,
        // which the peak scan subtracts again.
        vectorGatherOdd (freqOut, freqOut, half);
        fillStraightLine (freqOut + half, half, 0.0f, 0.5f - 1.0f / static_cast<float> (n));
        vectorAdd (freqOut, freqOut + half, half);
    }

    if (timeOut != nullptr)
    {
        windowedSpectrum (timeOut, timeWindow, n);
        complexMultiply (timeOut, scratch, half);
        // The real part is the ramp's average position: a lone impulse three quarters into the
        // frame gives 0.25. Only the lower half of timeOut is a result.
        vectorGatherEven (timeOut, timeOut, half);
    }

    if (peaksOut == nullptr)
        return;

    auto power = [frame] (int k) { return frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1]; };

    peaksOut[0] = frame[0];
    peaksOut[half - 1] = 0.0f;

    for (int i = 1; i < half - 1;)
    {
        const float p = power (i);
        bool isPeak;
        float offset = 0.0f;

        if (freqOut != nullptr)
        {
            offset = (freqOut[i] - freqOut[half + i]) * static_cast<float> (n);
            // With >= on the left and > on the right, two equal neighbours yield one peak, at the
            // upper bin, and a silent frame yields none.
            isPeak = offset > -1.0f && offset < 1.0f && p >= power (i - 1) && p > power (i + 1);
        }
        else
        {
            isPeak = p >= power (i - 1) && p > power (i + 1);

            if (isPeak)
            {
                const float q1 = std::log (power (i - 1) + smallestNormalFloat);
                const float q2 = std::log (p + smallestNormalFloat);
                const float q3 = std::log (power (i + 1) + smallestNormalFloat);
                // Vertex of the parabola through three log powers: -2, 0, -1 give 1 · 0.25 / 1.5,
                // about 0.17 bins towards the higher neighbour.
                offset = (q3 - q1) * 0.25f / (q2 - (q1 + q3) * 0.5f);
            }
        }

        if (! isPeak)
        {
            peaksOut[i] = 0.0f;
            ++i;
            continue;
        }

        const float e = offset * offset;
        // The doubling is needed because a real sinusoid puts only half its amplitude at the
        // positive frequency.
        const float factor =
            ((((correction->coef8 * e + correction->coef6) * e + correction->coef4) * e + correction->coef2) * e + 1.0f)
            * 2.0f;
        peaksOut[i] = std::sqrt (p) * factor;
        // Bin i + 1 is strictly lower than this peak, so it cannot be one itself and is skipped.
        i += 2;
    }
}
