/*
 * Gives benchmark templates one set of calls for both FFTW precisions: Fftw<T> forwards each
 * static call to the fftwf_ or fftw_ function for T. The primary template has no body, so a T
 * other than float or double fails to compile. The expected order is to allocate an FftwBuffer,
 * plan on its data, fill it, execute as often as needed, then destroy the plan while the buffer
 * still exists. Filling comes after planning because FFTW_MEASURE overwrites the arrays it plans
 * on. benchSignal supplies the input.
 */
#pragma once

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <vector>

/*  FFTW's float and double interfaces under one name, for benchmarks that compare the toolkit's
    transforms with FFTW in both precisions. Planning happens outside the timed loops.
*/
template <typename T>
struct Fftw;

template <>
struct Fftw<float>
{
    using Plan = fftwf_plan;
    static void* allocate (size_t bytes) { return fftwf_malloc (bytes); }
    static void release (void* p) { fftwf_free (p); }
    /* The buffer holds interleaved real and imaginary parts, so it needs 2 * points elements: 64
       points take 128 floats. */
    static Plan planComplex (int points, float* inPlace, unsigned flags)
    {
        return fftwf_plan_dft_1d (points,
                                  reinterpret_cast<fftwf_complex*> (inPlace),
                                  reinterpret_cast<fftwf_complex*> (inPlace),
                                  FFTW_FORWARD,
                                  flags);
    }
    /* A real input of n values yields n / 2 + 1 complex bins. For n = 64 that is 33 bins, so out
       needs 66 floats, which is n + 2. */
    static Plan planRealToComplex (int n, float* in, float* out, unsigned flags)
    {
        return fftwf_plan_dft_r2c_1d (n, in, reinterpret_cast<fftwf_complex*> (out), flags);
    }
    static Plan planRealToReal (int n, float* inPlace, fftw_r2r_kind kind, unsigned flags)
    {
        return fftwf_plan_r2r_1d (n, inPlace, inPlace, kind, flags);
    }
    /* Runs on the arrays given at planning time, so those must still be allocated. */
    static void execute (Plan p) { fftwf_execute (p); }
    static void destroy (Plan p) { fftwf_destroy_plan (p); }
};

template <>
struct Fftw<double>
{
    using Plan = fftw_plan;
    static void* allocate (size_t bytes) { return fftw_malloc (bytes); }
    static void release (void* p) { fftw_free (p); }
    static Plan planComplex (int points, double* inPlace, unsigned flags)
    {
        return fftw_plan_dft_1d (points,
                                 reinterpret_cast<fftw_complex*> (inPlace),
                                 reinterpret_cast<fftw_complex*> (inPlace),
                                 FFTW_FORWARD,
                                 flags);
    }
    static Plan planRealToComplex (int n, double* in, double* out, unsigned flags)
    {
        return fftw_plan_dft_r2c_1d (n, in, reinterpret_cast<fftw_complex*> (out), flags);
    }
    static Plan planRealToReal (int n, double* inPlace, fftw_r2r_kind kind, unsigned flags)
    {
        return fftw_plan_r2r_1d (n, inPlace, inPlace, kind, flags);
    }
    static void execute (Plan p) { fftw_execute (p); }
    static void destroy (Plan p) { fftw_destroy_plan (p); }
};

/** An FFTW-aligned working buffer of count elements. */
template <typename T>
struct FftwBuffer
{
    explicit FftwBuffer (size_t count) : data (static_cast<T*> (Fftw<T>::allocate (count * sizeof (T)))) {}
    ~FftwBuffer() { Fftw<T>::release (data); }
    /* The destructor frees data, so a copy would free the same block twice. */
    FftwBuffer (const FftwBuffer&) = delete;
    FftwBuffer& operator= (const FftwBuffer&) = delete;

    T* data;
};

/** A reproducible test signal of count values. */
template <typename T>
std::vector<T> benchSignal (size_t count)
{
    std::vector<T> values (count);
    /* Each value depends on its index alone, so contenders given the same count and type get
       identical input. The sum is formed in double and then narrowed to T. */
    for (size_t i = 0; i < count; ++i)
        values[i] = static_cast<T> (std::sin (0.7 * (double) i) + 0.25 * std::cos (3.1 * (double) i));
    return values;
}
