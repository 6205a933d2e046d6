#include "dsp/QRVDSPBase.h"

#include <cmath>

int computeRampSteps (float sampleRate) noexcept
{
    // The factor is rounded to float first and the product floored in double: at 44100 Hz
    // that gives 255 (the float factor is a hair below 256/44100), which the ramps rely on.
    // No rate, or a rate far beyond audio, gives no ramp or the longest one.
    constexpr auto factor = (float) (256.0 / 44100.0);
    return toSampleCount (std::floor ((double) sampleRate * (double) factor));
}
