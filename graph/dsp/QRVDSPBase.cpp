#include "graph/dsp/QRVDSPBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

int computeRampSteps (float sampleRate) noexcept
{
    // The factor is rounded to float first and the product floored in double: at 44100 Hz
    // that gives 255 (the float factor is a hair below 256/44100), which the ramps rely on.
    constexpr auto factor = (float) (256.0 / 44100.0);
    const auto steps = std::floor ((double) sampleRate * (double) factor);

    // No rate, or a rate far beyond audio, gives no ramp or the longest one rather than a length
    // that does not fit an int. NaN fails the first test.
    if (! (steps > 0.0))
        return 0;

    return (int) std::min (steps, (double) std::numeric_limits<int>::max());
}
