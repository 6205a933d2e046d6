#pragma once

/**
    The gentle sine soft clipper after the band sum: +0.5 dB in, a rational sine curve that
    reaches +-1 at +-pi/2, -0.5 dB out. Small signals pass at unity gain; the output never exceeds
    outputGain in magnitude (about -0.5 dBFS). NaN becomes -outputGain, +-infinity +-outputGain.

    The block form runs its three passes over the whole block and gives exactly the results of
    processSample.
*/
namespace QRVSineSoftClipper
{
    /** 10^(0.5/20) in single precision. */
    inline constexpr float inputGain = 1.0592537f;
    /** 1 / inputGain in single precision. */
    inline constexpr float outputGain = 0.94406092f;
    /** pi/2 in single precision. */
    inline constexpr float halfPi = 1.5707964f;

    /** The curve: the rational sine inside +-pi/2, +-1 outside; NaN gives -1. */
    float shape (float u) noexcept;

    /** One sample through gain, curve and gain. */
    float processSample (float x) noexcept;

    /** numSamples samples in place. */
    void process (float* samples, int numSamples) noexcept;

    /** numSamples samples of both channels in place: the results of process() on each. A block
        of a few samples takes the two channels through the curve together, which halves the
        fixed cost of a host's smallest blocks. */
    void processStereo (float* left, float* right, int numSamples) noexcept;
}
