#pragma once

/*  The real FFT of the toolkit's transform engine: n real values in place into their packed half
    spectrum and back, through the complex transform of the n/2 points formed by neighbouring
    pairs of values and one pass of twiddled butterflies that untangles (or tangles) the two
    interleaved real spectra. No tables, no state, no allocation, no scaling.

    Packed half spectrum (n values, n a power of two >= 2):
      a[0]      = R(0)   = sum_j x(j)               (DC)
      a[1]      = R(n/2) = sum_j x(j)·(-1)^j         (Nyquist, in the place of the DC term's
                                                      imaginary part, which is always zero)
      a[2k]     = R(k)   = sum_j x(j)·cos(2·pi·jk/n)  for 0 < k < n/2
      a[2k + 1] = I(k)   = sum_j x(j)·sin(2·pi·jk/n)
    R(k) + i·I(k) is the positive DFT; the usual negative-exponent spectrum is R(k) - i·I(k).

    Thread safety: none needed; every call works on its caller's array only.
*/

/** direction >= 0: forward, real values to packed spectrum; direction < 0: backward, packed
    spectrum to real values, y(j) = (a[0] + a[1]·(-1)^j)/2 + sum_k (a[2k]·cos + a[2k+1]·sin), so
    backward after forward gives the input times n/2. n below 2 and any n that is not a power of
    two leave the array untouched. */
void fftReal (int n, int direction, float* a) noexcept;
void fftReal (int n, int direction, double* a) noexcept;

/** After the positive complex transform of the n/2 points (n >= 8): turns the complex spectrum
    into the packed real spectrum, all but the DC and Nyquist terms. */
void fftRealPostPass (int n, float* a) noexcept;
void fftRealPostPass (int n, double* a) noexcept;

/** Before the negative complex transform (n >= 8): the inverse rearrangement. */
void fftRealPrePass (int n, float* a) noexcept;
void fftRealPrePass (int n, double* a) noexcept;

namespace toolkit_detail
{
    enum class FftInstructions;

    /** fftReal computed by the portable path even where SSE2 is available: the same bits as
        fftReal (for tests of the 4-wide path). */
    void fftRealPortable (int n, int direction, float* a) noexcept;
    void fftRealPortable (int n, int direction, double* a) noexcept;

    /** fftReal on the given path (FftComplex.h's FftInstructions), for tests and benchmarks that
        compare the paths; a path fftCanRun denies falls back to the portable one. */
    void fftRealWith (FftInstructions instructions, int n, int direction, float* a) noexcept;
    void fftRealWith (FftInstructions instructions, int n, int direction, double* a) noexcept;
}
