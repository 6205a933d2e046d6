#pragma once

/*  Pseudo-random fills of float arrays (uniform, approximately normal, exponential, Cauchy) and
    the fast natural logarithm the exponential fill is built on.

    Two process-wide multiplicative congruential generators (seed ← seed·663608941 mod 2^32, no
    increment) both start at seed 1 when the library loads, so every sequence is reproducible
    from load. randomUniform, randomExponential and randomCauchy share the uniform generator;
    randomGaussian has its own. Neither seed can be set or read.

    Threading: any thread. Each generator is guarded by its own lock, held for one whole fill, so
    callers on different threads receive disjoint consecutive stretches of the sequence in the
    order in which they take the lock. The transforms after the uniform fill of randomExponential
    and randomCauchy run outside the lock. vectorLogFast is stateless. Nothing allocates; a
    count of 0 or less writes nothing and leaves the seeds unchanged.
*/

/** n values uniform in [-1, 1): multiples of 2^-22 from -1 to 1 - 2^-22, the top 23 bits of each
    new seed. */
void randomUniform (float* values, int n) noexcept;

/** n values of mean 0 and variance 1, each the scaled sum of min (terms, 255) uniform draws
    (12 gives the classical approximation, 1 a uniform distribution on about [-1.732, 1.732)).
    terms <= 0 fills every element with NaN and leaves the seed unchanged. */
void randomGaussian (float* values, int n, int terms) noexcept;

/** n values of the unit exponential distribution, -ln u for u uniform in [0, 1) with steps of
    2^-23; u = 0 gives 88.029 (127·ln 2), the largest value. */
void randomExponential (float* values, int n) noexcept;

/** n values of the standard Cauchy distribution, tan (pi·v/2) for v uniform in [-1, 1) by a
    rational approximation; never infinite. */
void randomCauchy (float* values, int n) noexcept;

/** Replaces every element by an approximation of its natural logarithm: absolute error below
    1e-6 for normal positive inputs. Works on the bit pattern as it is: the sign is ignored (a
    negative number gives the logarithm of its magnitude), zero gives -88.029 (-127·ln 2),
    infinities and NaN about 88.7. */
void vectorLogFast (float* values, int n) noexcept;
