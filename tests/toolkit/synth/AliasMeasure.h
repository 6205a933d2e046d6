#pragma once

#include <fftw3.h>

#include <cmath>
#include <vector>

namespace synth_tests
{
    /** Energy of a Hann-windowed block outside the bins of the harmonics below half the rate,
        as a fraction of the whole: what aliasing adds. */
    inline double aliasFraction (const std::vector<float>& x, double f0OverFs)
    {
        const int n = (int) x.size();
        std::vector<double> in ((size_t) n);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = x[(size_t) i] * (0.5 - 0.5 * std::cos (2 * M_PI * i / n));

        std::vector<fftw_complex> out ((size_t) n / 2 + 1);
        fftw_plan plan = fftw_plan_dft_r2c_1d (n, in.data(), out.data(), FFTW_ESTIMATE);
        fftw_execute (plan);
        fftw_destroy_plan (plan);

        double total = 0, alias = 0;
        for (int k = 1; k <= n / 2; ++k)
        {
            const double e = out[(size_t) k][0] * out[(size_t) k][0] + out[(size_t) k][1] * out[(size_t) k][1];
            const double harmonic = (double) k / n / f0OverFs;
            total += e;
            if (std::fabs (harmonic - std::round (harmonic)) * f0OverFs * n > 3.0)
                alias += e;
        }
        return alias / total;
    }
}
