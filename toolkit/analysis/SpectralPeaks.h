#pragma once

/**
    The analysis front end of sinusoidal modelling: one windowed frame to the amplitude of a
    sinusoid at every spectral peak, with optional reassigned frequencies (from the spectrum under a
    derivative window) and time corrections (from the spectrum under a time-ramped window).

    Frequencies are in cycles per sample, offsets in bins, amplitudes linear. Call
    spectralPeakSetup once per window, then spectralPeakAnalysis for every frame of the same
    length. Stateless and allocation-free: the caller provides all arrays, and any thread may call
    these at once on different arrays.
*/

/** The amplitude factor 1 + coef2·d² + coef4·d⁴ + coef6·d⁶ + coef8·d⁸ for a peak d bins away from
    the true frequency. */
struct PeakAmplitudeCorrection
{
    float coef2, coef4, coef6, coef8;
};

/** Normalises window[0 .. a] in place so that its first a entries sum to 1, writes the frequency
    window -(dw/di)/(2π) and the time window w·(i/a - 0.5) (a + 1 entries each; their entry a keeps
    the unscaled derivative and 0.5), and fits the amplitude correction to the window's main lobe.
    a is the frame length, a multiple of 16 (other lengths space the lobe table less exactly);
    a < 16 does nothing. */
void spectralPeakSetup (float* window,
                        float* freqWindow,
                        float* timeWindow,
                        PeakAmplitudeCorrection* correction,
                        int a);

/** frame (n samples, n a power of two >= 4) becomes the packed spectrum of the windowed frame,
    Nyquist value 0. Each output may be null:
    - freqOut (n floats): [k] = the reassigned frequency of bin k, [half + k] = k/n;
    - timeOut (n floats): [k] = the time of bin k's energy from the frame centre, in frame lengths;
    - peaksOut (half floats): [0] = the DC value, [k] = the amplitude of a sinusoid peaking at bin
      k (corrected for its offset from the bin centre) or 0; the bin after a peak keeps what it held.
    With freqOut, a bin whose reassigned frequency lies a bin or more from its centre is no peak.
    scratch (n floats) is used when freqOut or timeOut is given; freqWindow, timeWindow and
    correction only with their outputs. Other n do nothing. */
void spectralPeakAnalysis (float* frame,
                           float* freqOut,
                           float* peaksOut,
                           float* timeOut,
                           int n,
                           const float* window,
                           const float* freqWindow,
                           const float* timeWindow,
                           float* scratch,
                           const PeakAmplitudeCorrection* correction);
