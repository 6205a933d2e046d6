#include "toolkit/filters/MedianFilters.h"

namespace
{
    // The middle value by sign tests, without sorting.
    float median3 (float a, float b, float c)
    {
        if ((a - b) * (c - a) >= 0.0f)
            return a;

        if ((c - a) * (b - c) < 0.0f)
            return b;

        return c;
    }

    float minimum (float a, float b) { return b < a ? b : a; }
    float maximum (float a, float b) { return a < b ? b : a; }
}

void medianFilter3 (float* x, int n, float* history)
{
    if (n <= 0)
        return;

    const float h0 = history[0], h1 = history[1];
    const float newH0 = n >= 2 ? x[n - 2] : h1;
    const float newH1 = x[n - 1];

    // From the end backwards: every median still sees unfiltered inputs.
    for (int m = n - 1; m >= 2; --m)
        x[m] = median3 (x[m - 2], x[m - 1], x[m]);

    if (n >= 2)
        x[1] = median3 (h1, x[0], x[1]);

    x[0] = median3 (h0, h1, x[0]);

    history[0] = newH0;
    history[1] = newH1;
}

void medianFilter5 (float* x, int n, MedianFilter5History* history)
{
    if (n <= 0)
        return;

    float h0 = history->h0, h1 = history->h1, h2 = history->h2, h3 = history->h3;

    for (int i = 0; i < n; ++i)
    {
        const float in = x[i];

        // Fourteen min/max operations: the first three history values sorted (six), the last one
        // and the input sorted (two), then the middle of the five is the median of the triple's
        // middle, the larger of the two smallest and the smaller of the two largest (six).
        const float lowPair = minimum (h0, h1), highPair = maximum (h0, h1);
        const float smallest = minimum (lowPair, h2), upper = maximum (lowPair, h2);
        const float middle = minimum (highPair, upper), largest = maximum (highPair, upper);
        const float low = minimum (h3, in), high = maximum (h3, in);
        const float p = maximum (smallest, low), q = minimum (largest, high);
        x[i] = maximum (minimum (middle, p), minimum (maximum (middle, p), q));

        h0 = h1;
        h1 = h2;
        h2 = h3;
        h3 = in;
    }

    *history = { h0, h1, h2, h3 };
}
