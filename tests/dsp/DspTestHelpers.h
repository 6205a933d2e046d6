#pragma once

#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVIIRCoefficients.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

/** Small measuring tools shared by the DSP block tests. */
namespace DspTestHelpers
{
    /** Runs the portable code (no AVX2) while it exists; the paths must give the same bits. */
    struct ScopedPortableInstructions
    {
        ScopedPortableInstructions() { QRVCpuFeatures::setAvx2Enabled (false); }
        ~ScopedPortableInstructions() { QRVCpuFeatures::setAvx2Enabled (true); }
    };

    /** Runs a check once with the processor's best instructions and once with the portable ones. */
    inline void withEveryInstructionSet (const std::function<void()>& check)
    {
        check();
        const ScopedPortableInstructions portable;
        check();
    }

    constexpr double pi = 3.141592653589793238;

    inline double toDecibels (double gain) { return 20.0 * std::log10 (gain); }

    /** Complex response of an impulse response at frequency f. */
    inline std::complex<double> responseAt (const std::vector<float>& impulseResponse, double f, double sampleRate)
    {
        const auto w = 2.0 * pi * f / sampleRate;
        std::complex<double> sum { 0.0, 0.0 };

        for (size_t n = 0; n < impulseResponse.size(); ++n)
            sum += (double) impulseResponse[n] * std::polar (1.0, -w * (double) n);

        return sum;
    }

    /** Runs a unit impulse through a stereo in-place process function in blocks of blockSize
        and returns the left channel's impulse response of the given length. */
    inline std::vector<float> impulseResponse (int length,
                                               int blockSize,
                                               const std::function<void (float*, float*, int)>& process)
    {
        std::vector<float> left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
        left[0] = right[0] = 1.0f;

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = std::min (blockSize, length - start);
            process (left.data() + start, right.data() + start, n);
        }

        return left;
    }

    /** Log-spaced frequencies from lo to hi, pointsPerOctave per octave. */
    inline std::vector<double> logFrequencies (double lo, double hi, int pointsPerOctave)
    {
        std::vector<double> result;

        for (auto f = lo; f <= hi * 1.0000001; f *= std::pow (2.0, 1.0 / pointsPerOctave))
            result.push_back (f);

        return result;
    }

    inline float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

    /** Uniform noise in [-amplitude, amplitude], the same for the same seed. */
    inline std::vector<float> noise (int n, float amplitude, unsigned seed)
    {
        juce::Random random ((juce::int64) seed);
        std::vector<float> v ((size_t) n);

        for (auto& x : v)
            x = amplitude * (2.0f * random.nextFloat() - 1.0f);

        return v;
    }

    /** Bit-exact equality of two coefficient sets. */
    inline bool sameSet (const QRVIIRCoefficients& a, const QRVIIRCoefficients& b)
    {
        return a.a1 == b.a1 && a.a2 == b.a2 && a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.order == b.order;
    }
}
