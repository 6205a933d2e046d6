/*
 * Finds all complex roots of a real polynomial by Laguerre's method, one root or conjugate pair at
 * a time, dividing each out before seeking the next. findRoots does the work and destroys its
 * coefficient array, so the polyRoots versions hand it a scratch copy. The active polynomial is
 * a[s..m]: zero leading coefficients lower m, and each root found raises s, until a linear or
 * quadratic rest is solved directly. Restart points come from the platform's random source, so
 * last digits and root order can differ between runs. polyFromRoots goes the other way, from roots
 * to coefficients.
 */
#include "toolkit/numerics/PolynomialRoots.h"

#include "toolkit/numerics/PlatformRandom.h"
#include "toolkit/numerics/ScratchArray.h"

#include <cmath>

namespace
{
    // Left undefined for other types, so findRoots compiles only for float and double.
    template <typename T>
    struct LaguerreLimits;

    template <>
    struct LaguerreLimits<float>
    {
        static constexpr float initialTolerance = 1.1920929e-7f;
        static constexpr int stepsBeforeRestart = 20;
    };

    template <>
    struct LaguerreLimits<double>
    {
        static constexpr double initialTolerance = 5.960464477539062e-14;
        static constexpr int stepsBeforeRestart = 40;
    };

    template <typename T>
    struct Complex
    {
        T re, im;

        Complex operator+ (Complex o) const { return { re + o.re, im + o.im }; }
        Complex operator- (Complex o) const { return { re - o.re, im - o.im }; }
        Complex operator* (Complex o) const { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
        // This is the squared modulus, so whatever it is compared with must be squared too.
        T norm() const { return re * re + im * im; }
    };

    template <typename T>
    Complex<T> scaled (T factor, Complex<T> z)
    {
        return { factor * z.re, factor * z.im };
    }

    // A restart point, spread evenly over [−1, 1] on the real axis.
    template <typename T>
    Complex<T> restartPoint()
    {
        return { static_cast<T> (2) * static_cast<T> (platformRandom15Bit()) / static_cast<T> (32767)
                     - static_cast<T> (1),
                 T (0) };
    }

    template <typename T>
    int findRoots (T* a, T* roots, int n)
    {
        using Limits = LaguerreLimits<T>;

        if (n < 0)
            return 0;

        int m = n;

        // Afterwards a[m] is nonzero whenever m ≥ 1, and dividing out roots never changes it, so
        // later divisions by the leading coefficient are not by zero.
        while (m >= 1 && a[m] == T (0))
            --m;

        int s = 0;
        T* out = roots;

        auto writeRoot = [&out] (T re, T im) {
            out[0] = re;
            out[1] = im;
            out += 2;
        };

        // Roots at 0 are read off exactly. {0, 0, −1, 1} writes two zero roots and leaves s = 2, m
        // = 3, that is x − 1.
        if (m >= 1 && a[0] == T (0))
        {
            writeRoot (T (0), T (0));
            s = 1;

            while (s < m && a[s] == T (0))
            {
                writeRoot (T (0), T (0));
                ++s;
            }
        }

        // One allowance shared by all the roots, restarts included: n = 5 gives 100 iterations in
        // float and 200 in double.
        long long budget = static_cast<long long> (Limits::stepsBeforeRestart) * n;

        while (m - s > 2)
        {
            const int d = m - s;
            const T lead = a[m];

            T bound = T (0);

            for (int k = s; k < m; ++k)
            {
                const T ratio = std::abs (a[k]) / std::abs (lead);

                if (ratio > bound)
                    bound = ratio;
            }

            // Cauchy's bound: every root lies within 1 + max |a[k]/lead|. limit is the square of
            // twice that radius, to match norm().
            const T radius = T (1) + bound;
            const T limit = static_cast<T> (4) * radius * radius;
            const T K = static_cast<T> (d);
            const T N = static_cast<T> (d - 1);

            Complex<T> x { T (0), T (0) };
            int steps = 0;
            T eps = Limits::initialTolerance;

            auto restart = [&] {
                x = restartPoint<T>();
                steps = 0;
                eps = Limits::initialTolerance;
            };

            for (;;)
            {
                // p, p′ and p″/2 at x, and p at x with its larger part nudged by a relative ε: the
                // iteration has converged when p is no larger than that nudge changes it. Nudging
                // only the real part would make the nudge vanish near the imaginary axis, and a
                // root there (of (x² + 1)(x − 2), say) would never count as found.
                const bool nearImaginaryAxis = std::abs (x.im) > std::abs (x.re);
                const Complex<T> nudged { nearImaginaryAxis ? x.re : (T (1) + eps) * x.re,
                                          nearImaginaryAxis ? (T (1) + eps) * x.im : x.im };
                Complex<T> p { lead, T (0) }, p1 { T (0), T (0) }, h { T (0), T (0) }, q { lead, T (0) };

                // The order of updates matters: h needs the old p1, and p1 the old p. h ends as
                // p″/2, which is why it is doubled below.
                for (int k = m - 1; k >= s; --k)
                {
                    h = h * x + p1;
                    p1 = p1 * x + p;
                    p = p * x + Complex<T> { a[k], T (0) };
                    q = q * nudged + Complex<T> { a[k], T (0) };
                }

                if (p.norm() <= (q - p).norm())
                    break;

                // Tested after convergence, so a point that has just converged still counts with
                // the budget spent. Roots already written stay in the output when −1 is returned.
                // NaN coefficients also end here when the degree is above 2, since they never pass
                // the convergence test.
                if (budget <= 0)
                    return -1;

                if (steps == Limits::stepsBeforeRestart)
                {
                    restart();
                    // Skips the budget decrement, which cannot loop forever because steps is now 0
                    // and the next pass goes on.
                    continue;
                }

                const Complex<T> p2 = scaled (T (2), h);
                // The step is K·p / (p′ ± √D) with D = N(N·p′² − K·p·p″), K being the current
                // degree and N one less.
                const Complex<T> D = scaled (N, scaled (N, p1 * p1) - scaled (K, p * p2));
                const T modulus = std::sqrt (D.re * D.re + D.im * D.im);
                // Principal complex square root from the modulus; the imaginary part then takes
                // the sign of D.im.
                Complex<T> w { std::sqrt ((modulus + D.re) / T (2)), std::sqrt ((modulus - D.re) / T (2)) };

                if (D.im < T (0))
                    w.im = -w.im;

                // Picks the sign of the root that makes p′ + w larger, which avoids cancellation
                // and gives the smaller step.
                if (p1.re * w.re + p1.im * w.im < T (0))
                    w = { -w.re, -w.im };

                const Complex<T> den = p1 + w;
                const T denNorm = den.norm();

                // Happens, for example, with x³ − 1 at the start point 0, where p′ and p″ both
                // vanish and no step can be formed.
                if (denNorm <= T (0))
                {
                    restart();
                }
                else
                {
                    // The tolerance doubles every two steps, so a point that stalls on rounding
                    // noise is accepted sooner; a restart resets it.
                    eps = eps * static_cast<T> (1.4142135);
                    x = x - scaled (K / denNorm, p * Complex<T> { den.re, -den.im });

                    if (x.norm() > limit)
                        restart();
                    else
                        ++steps;
                }

                --budget;
            }

            // Real when the imaginary part is within the tolerance reached; divide out the root or
            // the conjugate pair in place from the top, the quotient ending at a[m].
            if (eps * std::sqrt (eps) * (x.re * x.re) >= x.im * x.im)
            {
                writeRoot (x.re, T (0));
                T b = a[m];

                // Synthetic division: the quotient lands in a[s + 1..m] and the remainder in a[s],
                // which is then dropped. Root 1 of {−6, 11, −6, 1} leaves {0, 6, −5, 1}, that is
                // x² − 5x + 6.
                for (int k = m - 1; k >= s; --k)
                {
                    b = b * x.re + a[k];
                    a[k] = b;
                }

                s += 1;
            }
            else
            {
                writeRoot (x.re, x.im);
                writeRoot (x.re, -x.im);
                const T twiceRe = static_cast<T> (2) * x.re;
                const T modulusSquared = x.norm();

                // Divides by x² − 2·re·x + |x|², which stays in real arithmetic, and drops two
                // remainder places. For (x² + 1)(x − 2) and the root i, {−2, 1, −2, 1} becomes {0,
                // 0, −2, 1}.
                a[m - 1] = a[m - 1] + twiceRe * a[m];

                for (int k = m - 2; k >= s; --k)
                    a[k] = a[k] + twiceRe * a[k + 1] - modulusSquared * a[k + 2];

                s += 2;
            }
        }

        if (m - s == 1)
        {
            writeRoot (-a[s] / a[m], T (0));
        }
        else if (m - s == 2)
        {
            const T c2 = a[m], c1 = a[m - 1], c0 = a[s];
            const T discriminant = c1 * c1 + (c2 * static_cast<T> (-4)) * c0;
            // With g = −1/(2·c2) the roots are (c1 ∓ √disc)·g: x² − 5x + 6 has discriminant 1 and
            // gives 3, then 2.
            const T g = static_cast<T> (-0.5) / c2;

            if (discriminant >= T (0))
            {
                const T root = std::sqrt (discriminant);
                writeRoot ((c1 - root) * g, T (0));
                writeRoot ((c1 + root) * g, T (0));
            }
            else
            {
                const T root = std::sqrt (-discriminant);
                writeRoot (c1 * g, g * root);
                writeRoot (c1 * g, -(g * root));
            }
        }

        // The degree after trimming, with zero roots and repeated roots counted.
        return m;
    }
}

int polyRootsInPlace (float* a, float* roots, int n) { return findRoots (a, roots, n); }
int polyRootsInPlace (double* a, double* roots, int n) { return findRoots (a, roots, n); }

int polyRoots (const float* a, float* roots, int n)
{
    if (n < 0)
        return 0;

    auto copy = copyToScratch (a, static_cast<std::size_t> (n) + 1);

    if (copy == nullptr)
        return -1;

    return findRoots (copy.get(), roots, n);
}

int polyRoots (const double* a, float* roots, int n)
{
    if (n <= 0)
        return 0;

    const auto rootCount = 2 * static_cast<std::size_t> (n);
    auto copy = copyToScratch (a, static_cast<std::size_t> (n) + 1);
    // Zero-filled: the places of roots that a failed search never reached read as 0.
    auto found = allocateScratch<double> (rootCount, true);

    if (copy != nullptr && found != nullptr)
        findRoots (copy.get(), found.get(), n);

    // The result is the number of floats written, 2n, whatever the search did. A failed search
    // shows only as zeros in the places it did not reach, as do roots missing because leading
    // coefficients were 0.
    for (std::size_t i = 0; i < rootCount; ++i)
        roots[i] = found != nullptr ? static_cast<float> (found[i]) : 0.0f;

    return 2 * n;
}

void polyFromRoots (double* re, double* im, const float* roots, int count)
{
    if (count < 0)
        return;

    // Starts from the constant 1, which is also the result for count = 0; both arrays need count +
    // 1 places.
    re[0] = 1.0;
    im[0] = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const double u = roots[2 * i];
        const double v = roots[2 * i + 1];

        // Multiplies by x − (u + iv): the top coefficient moves up one place, and the rest run
        // downwards so that place k − 1 still holds its old value. Roots 1 and 2 give {−1, 1},
        // then {2, −3, 1}.
        re[i + 1] = re[i];
        im[i + 1] = im[i];

        for (int k = i; k >= 1; --k)
        {
            // im[k] needs the real part from before the next line replaces it.
            const double oldRe = re[k];
            re[k] = re[k - 1] - u * re[k] + v * im[k];
            im[k] = im[k - 1] - u * im[k] - v * oldRe;
        }

        const double oldRe = re[0];
        re[0] = -u * re[0] + v * im[0];
        im[0] = -u * im[0] - v * oldRe;
    }
}
