/*
 * Fills a buffer with uniform noise and, when coloured is on, filters it in place. The filter
 * state outlives the call, so consecutive blocks join up.
 */
#include "toolkit/synth/NoiseGenerator.h"

#include "toolkit/vector/RandomFills.h"

void NoiseGenerator::init() noexcept
{
    coloured = 0;
    s1 = s2 = s3 = 0.0f;
}

void NoiseGenerator::setColoured (int on) noexcept { coloured = on > 0 ? 1 : 0; }

void NoiseGenerator::render (float* out, int count) noexcept
{
    if (count <= 0)
        return;

    randomUniform (out, count);

    if (coloured == 1)
        colour (out, count);
}

void NoiseGenerator::colour (float* values, int count) noexcept
{
    float a = s1, b = s2, c = s3;

    for (int i = 0; i < count; ++i)
    {
        const float x = values[i];
        // w is the recursive part and the only new value stored; y also needs the three older
        // ones, so they shift afterwards.
        const float w = c * 0.5056004f + (b * -1.9850127f + (a * 2.479309f + x));
        const float y = c * -0.035872f + (b * 0.553428f + (w * 0.57735f + a * -1.093526f));
        c = b;
        b = a;
        a = w;
        values[i] = y;
    }

    s1 = a;
    s2 = b;
    s3 = c;
}
