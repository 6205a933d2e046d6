#include "dsp/QRVPeakMagnitude.h"
#include "dsp/QRVHotPath.h"

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

namespace QRVPeakMagnitude
{
    namespace
    {
        // Rare in a running block: kept away from the quick pass's code.
        [[gnu::noinline, gnu::cold]] float scanned (const juce::AudioBuffer<float>& buffer,
                                                    int channel,
                                                    int numSamples) noexcept
        {
            return buffer.getMagnitude (channel, 0, numSamples);
        }
    }

    QRV_HOT_PATH float of (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept
    {
        // JUCE's search takes its scalar loop below eight values: a block of a few samples runs
        // the same comparisons here, without the two calls.
        if (numSamples < 4)
        {
            if (buffer.hasBeenCleared())
                return 0.0f;

            const auto r = juce::Range<float>::findMinAndMax (buffer.getReadPointer (channel), numSamples);
            return juce::jmax (r.getStart(), -r.getStart(), r.getEnd(), -r.getEnd());
        }

#if JUCE_USE_SSE_INTRINSICS
        if (numSamples >= 4 && ! buffer.hasBeenCleared())
        {
            const auto* x = buffer.getReadPointer (channel);
            const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            auto peak = _mm_setzero_ps();
            auto unordered = _mm_setzero_ps();

            const auto take = [&] (const float* p) {
                const auto v = _mm_and_ps (_mm_loadu_ps (p), absMask);
                peak = _mm_max_ps (peak, v);
                unordered = _mm_or_ps (unordered, _mm_cmpunord_ps (v, v));
            };

            // The last four samples are read once more, so no scalar tail is needed.
            for (int i = 0; i < numSamples - 4; i += 4)
                take (x + i);

            take (x + numSamples - 4);

            peak = _mm_max_ps (peak, _mm_movehl_ps (peak, peak));
            peak = _mm_max_ss (peak, _mm_shuffle_ps (peak, peak, 1));
            const auto m = _mm_cvtss_f32 (peak);

            if (m > 0.0f && _mm_movemask_ps (unordered) == 0)
                return m;
        }
#endif

        return scanned (buffer, channel, numSamples);
    }
}
