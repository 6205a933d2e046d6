/*
 * Reads a table cyclically and delays a signal, both block by block. The table reader turns
 * position and increment into 32-bit phases through toPhase, so the wrap at 2^32 is also the wrap
 * round the table, and hands back a position for the next call. The delay line keeps its history
 * in the caller's ring and picks one of three copy patterns by where the block ends in it.
 */
#include "toolkit/filters/TableReadAndDelay.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // A table position as a 32-bit phase: the rounded fixed-point value modulo 2^32. Values too
    // large for a 64-bit integer, and NaN, give a phase that is still defined.
    std::uint32_t toPhase (float positionTimesStep)
    {
        const float rounded = std::trunc (positionTimesStep + 0.5f);

        // The bound keeps the value below 2^63, past which the cast to a 64-bit integer is
        // undefined. The unsigned cast then reduces modulo 2^32, so adding a negative increment's
        // phase moves backwards.
        if (std::abs (rounded) < 9.2e18f)
            return static_cast<std::uint32_t> (static_cast<std::int64_t> (rounded));

        if (std::isfinite (rounded))
            return static_cast<std::uint32_t> (
                static_cast<std::int64_t> (std::fmod (static_cast<double> (rounded), 4294967296.0)));

        return 0;
    }

    void copySamples (float* dst, const float* src, int count)
    {
        if (count > 0)
            std::memcpy (dst, src, static_cast<std::size_t> (count) * sizeof (float));
    }
}

float tableReadFixedPoint (float* dst, int n, const float* table, int bits, float start, float increment)
{
    if (bits < 1 || bits > 31)
        return start;

    const float step = std::ldexp (1.0f, 32 - bits);
    std::uint32_t phase = toPhase (start * step);
    const std::uint32_t inc = toPhase (increment * step);
    const int indexShift = 32 - bits;
    const std::uint32_t fractionMask = (std::uint32_t { 1 } << indexShift) - 1u;

    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t index = phase >> indexShift;
        const std::uint32_t field = phase & fractionMask;
        // Aligns the fraction field of 32 - bits bits with the 23 mantissa bits. With bits = 10
        // and start = 1.5 the phase is 6291456: index 1, field 2097152, mantissa 4194304, hence f
        // = 0.5.
        const std::uint32_t mantissa = bits < 9 ? field >> (9 - bits) : (field << (bits - 9)) & 0x7fffffu;
        const std::uint32_t pattern = 0x3f800000u | mantissa;
        float oneToTwo;
        std::memcpy (&oneToTwo, &pattern, sizeof oneToTwo);
        const float f = oneToTwo - 1.0f;

        dst[i] = table[index] + (table[index + 1] - table[index]) * f;
        phase += inc;
    }

    return static_cast<float> (phase) * (std::ldexp (1.0f, bits) * 2.3283064e-10f);
}

void delayLineProcess (float* out, const float* in, int n, float* buffer, int* position, int len)
{
    if (n <= 0)
        return;

    if (len <= 0)
    {
        copySamples (out, in, n);
        return;
    }

    const int p = *position < 0 ? 0 : (*position >= len ? len - 1 : *position);

    // Each range of the buffer is read into the output before the input overwrites it, so every
    // output sample is the input of exactly len samples earlier.
    if (len < n)
    {
        // With len = 3, n = 5 and p = 1 the output is buffer[1], buffer[2], buffer[0], in[0],
        // in[1]; then in[2] to in[4] go to slots 1, 2, 0. The oldest is again at p, so the
        // position stays.
        copySamples (out, buffer + p, len - p);
        copySamples (out + (len - p), buffer, p);
        copySamples (out + len, in, n - len);
        copySamples (buffer + p, in + (n - len), len - p);
        copySamples (buffer, in + (n - p), p);
        *position = p;
    }
    else if (p + n > len)
    {
        const int w = p + n - len;
        copySamples (out, buffer + p, len - p);
        copySamples (buffer + p, in, len - p);
        copySamples (out + (len - p), buffer, w);
        copySamples (buffer, in + (len - p), w);
        *position = w;
    }
    else
    {
        copySamples (out, buffer + p, n);
        copySamples (buffer + p, in, n);
        *position = p + n == len ? 0 : p + n;
    }
}
