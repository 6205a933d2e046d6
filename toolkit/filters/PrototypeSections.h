#pragma once

/**
    Section lists of classic low-pass prototypes and their frequency transforms. A prototype of
    order n is ⌈n/2⌉ sections in two parallel float arrays: freq (natural frequency relative to
    the cutoff) and q (quality factor). Second-order sections come first; for odd n the
    first-order section sits last with Q = 0. Orders below 1 produce no sections. Float
    arithmetic throughout.

    Stateless and allocation-free: any thread may call them.
*/

/** The Butterworth sections: every frequency factor 1, Q_i = 1/(2·cos(θ_i)). */
void sectionsButterworth (float* freq, float* q, int order);

/** The Bessel sections from a fixed table, normalised to 3 dB down at the cutoff. Orders above 10
    use the order-10 sections followed by sections at the largest float with Q 0, so the cascade
    stays order 10 in effect.
*/
void sectionsBessel (float* freq, float* q, int order);

/** The Chebyshev type I sections for a passband ripple of |rippleDb| (the cutoff being the edge of
    the ripple band). A ripple of 0 dB gives results that are not finite.
*/
void sectionsChebyshev (float* freq, float* q, float rippleDb, int order);

/** Scales count low-pass frequency factors to the cutoff: freq[i] ·= w. With sampleRate > 0 the
    cutoff is prewarped for the bilinear transform, w = tan(π·cutoff/sampleRate)·sampleRate/π.
    Returns w.
*/
float sectionsLowpassScale (float* freq, float cutoff, int count, float sampleRate);

/** As sectionsLowpassScale, with the low-pass to high-pass mapping freq[i] := w/freq[i]. */
float sectionsHighpassScale (float* freq, float cutoff, int count, float sampleRate);

/** Expands count low-pass sections into 2·count band-pass sections around centre with the given
    bandwidth (the band edges prewarped when sampleRate > 0), in place; all three arrays need room
    for 2·count entries. The two sections made from a second-order one have frequencies whose
    product is centre²; a first-order one becomes a band-pass at centre with Q centre/bandwidth
    and a section with Q 0.
*/
void sectionsBandpassTransform (float* freq,
                                float* q,
                                float* gain,
                                float centre,
                                float bandwidth,
                                int count,
                                float sampleRate);
