#pragma once

/*  Running sum, derivative and integral of an array of samples, in place.

    The derivative and the integral regard the n samples as equally spaced over [0, 1] (spacing
    1 / (n - 1)); a caller on another interval rescales the result by its length. Every output is
    computed from the samples as passed in. Running totals are kept in double and each output is
    that total rounded to the element type. A count of 0 or less touches nothing. No allocation.
*/

/** values[i] = values[0] + ... + values[i], accumulated in double. */
void vectorCumulativeSum (float* values, int n) noexcept;
void vectorCumulativeSum (double* values, int n) noexcept;

/** The derivative at every sample: second-order one-sided differences at the two ends, central
    differences next to them and five-point central differences inside. n = 1 gives 0, n = 2 the
    single slope at both samples. */
void vectorDerivative (float* values, int n) noexcept;
void vectorDerivative (double* values, int n) noexcept;

/** The integral from the first sample to every sample (values[0] = 0). higherOrder chooses the
    cubic (13, 13, -1, -1) / 24 rule on every interval, with `before` and `after` standing for the
    samples just outside the array; otherwise the trapezoid rule, which ignores them. */
void vectorIntegral (float* values, int n, bool higherOrder, float before, float after) noexcept;
void vectorIntegral (double* values, int n, bool higherOrder, double before, double after) noexcept;
