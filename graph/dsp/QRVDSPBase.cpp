#include "graph/dsp/QRVDSPBase.h"

#include <cmath>

int computeRampSteps (float sampleRate) noexcept
{
    // The factor is rounded to float first and the product floored in double: at 44100 Hz
    // that gives 255 (the float factor is a hair below 256/44100), which the ramps rely on.
    constexpr auto factor = (float) (256.0 / 44100.0);
    return (int) std::floor ((double) sampleRate * (double) factor);
}
