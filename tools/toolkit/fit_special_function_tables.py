#!/usr/bin/python3
"""Fits the segment tables of the toolkit's special functions and writes them as C++:
toolkit/numerics/SpecialFunctionTables.cpp.

    erf(x)/x        5 segments, degree 12 in u = x^2 - k          (|x| < 2.2)
    erfc(w)^(1/16)  5 segments, degree 12 in u = w - (j + 2)      (2.2 <= w < 6.9)
    log Gamma(w)    7 segments, degree 13 in t = v - k - 0.5 with v = w - 4.5/(w + 0.5)  (0.5 <= w < 3.5)
    log Gamma(w)    5 segments, degree 12 in t = w - k - 0.5      (3.5 <= w < 8)
    J0, J1/w        5 segments, degree 12 in t = x^2/16 - k - 0.5 (1 <= w < 8.5)
    J0, J1          5 segments, degree 13 in t = w - k - 0.5      (8.5 <= w < 12.5)
    J0, J1          4 segments of amplitude P (degree 6) and phase Q (degree 5) in s = (24/w)^2,
                    J = sqrt(24/w) P(s) cos or sin (w - pi/4 + (24/w) Q(s))    (w >= 12.5)

Each segment polynomial interpolates the function, evaluated by mpmath at 60 digits, at the
Chebyshev points of the part of the segment the evaluation actually reaches (a little widened);
the monomial coefficients are solved at full precision and rounded to double once. Segment 0 of
the erf table keeps the Maclaurin-based coefficients the toolkit has always used.

Run with Debian's Python (python3-mpmath):
    /usr/bin/python3 tools/toolkit/fit_special_function_tables.py
The fit is deterministic; the script also prints the largest error of each table against mpmath,
evaluated in double by Horner's rule exactly as the C++ does.
"""

import os

import mpmath as mp

mp.mp.dps = 60

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "toolkit", "numerics", "SpecialFunctionTables.cpp")

ERF_SEGMENT_0 = [5.958930743e-11, -1.13739022964e-09, 1.466005199839e-08, -1.635035446196e-07,
                 1.6461004480962e-06, -1.492559551950604e-05, 0.00012055331122299264,
                 -0.0008548326981129666, 0.005223977624823223, -0.026866170645077334,
                 0.11283791670954882, -0.3761263890318375, 1.1283791670955126]


def fit(f, lo, hi, degree):
    """Monomial coefficients (highest power first, doubles) of the interpolant of f at the
    Chebyshev points of [lo, hi]."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    count = degree + 1
    nodes = [(lo + hi) / 2 + (hi - lo) / 2 * mp.cos(mp.pi * (2 * i + 1) / (2 * count)) for i in range(count)]
    vandermonde = mp.matrix([[node ** p for p in range(count)] for node in nodes])
    values = mp.matrix([f(node) for node in nodes])
    ascending = mp.lu_solve(vandermonde, values)
    return [float(ascending[p]) for p in reversed(range(count))]


def horner(coefficients, t):
    y = 0.0
    for c in coefficients:
        y = y * t + c
    return y


def check(name, f, approx, lo, hi, relative):
    worst = 0.0
    for i in range(401):
        x = lo + (hi - lo) * i / 400.0
        exact = f(mp.mpf(x))
        error = abs(mp.mpf(approx(x)) - exact)
        if relative and exact != 0:
            error /= abs(exact)
        worst = max(worst, float(error))
    print("%-28s [%g, %g]  largest %s error %.3g" % (name, lo, hi, "relative" if relative else "absolute", worst))


# --- error function --------------------------------------------------------------------------

def erf_over_x(u, k):
    x = mp.sqrt(u + k)
    return mp.erf(x) / x


erf_a = [ERF_SEGMENT_0] + [fit(lambda u, k=k: erf_over_x(u, k), 0, min(1, 2.2 ** 2 - k + 0.01), 12) for k in range(1, 5)]
erf_b = [fit(lambda u, j=j: mp.erfc(u + j + 2) ** (mp.mpf(1) / 16), max(0, 2.2 - j - 2 - 0.01), min(1, 6.9 - j - 2 + 0.01), 12)
         for j in range(5)]


# --- log gamma -------------------------------------------------------------------------------

def w_of_v(v):
    # v = w - 4.5/(w + 0.5)  <=>  w^2 + (0.5 - v) w - (4.5 + 0.5 v) = 0, positive root
    return ((v - mp.mpf(0.5)) + mp.sqrt((mp.mpf(0.5) - v) ** 2 + 4 * (mp.mpf(4.5) + v / 2))) / 2


lgamma_mid = [fit(lambda t, k=k: mp.loggamma(w_of_v(t + k + mp.mpf(0.5))), -0.5, 0.5 if k < 2 else 2.375 - 2.5 + 0.01, 13)
              for k in range(-4, 3)]
lgamma_high = [fit(lambda t, k=k: mp.loggamma(t + k + mp.mpf(0.5)), -0.5, 0.5, 12) for k in range(3, 8)]


# --- Bessel J0 and J1 ------------------------------------------------------------------------

def j_scaled(order, s):
    x = 4 * mp.sqrt(s)
    return mp.besselj(0, x) if order == 0 else mp.besselj(1, x) / x


def modulus_and_phase(order, w):
    j, y = mp.besselj(order, w), mp.bessely(order, w)
    modulus = mp.sqrt(j * j + y * y)
    phase = mp.atan2(y, j)
    # J0 = M cos(theta) with theta near w - pi/4; J1 = M sin(theta) with theta near w - pi/4 as well
    if order == 1:
        phase += mp.pi / 2
    reference = w - mp.pi / 4
    phase += 2 * mp.pi * mp.nint((reference - phase) / (2 * mp.pi))
    return modulus, phase


def amplitude(order, s):
    w = 24 / mp.sqrt(s)
    return modulus_and_phase(order, w)[0] / mp.sqrt(24 / w)


def phase_correction(order, s):
    w = 24 / mp.sqrt(s)
    return (modulus_and_phase(order, w)[1] - w + mp.pi / 4) / (24 / w)


S_LAST = (24 / 12.5) ** 2
bessel = {}
for order in (0, 1):
    near = [fit(lambda t, k=k: j_scaled(order, t + k + mp.mpf(0.5)), -0.5, 0.5 if k < 4 else 8.5 ** 2 / 16 - 4.5 + 0.01, 12)
            for k in range(5)]
    middle = [fit(lambda t, k=k: mp.besselj(order, t + k + mp.mpf(0.5)), -0.5 if k > 8 else -0.01, 0.5 if k < 12 else 0.01, 13)
              for k in range(8, 13)]
    asymptotic = []
    for k in range(4):
        lo, hi = k, min(k + 1, S_LAST + 0.01)
        asymptotic.append(fit(lambda s: amplitude(order, s), lo, hi, 6) + fit(lambda s: phase_correction(order, s), lo, hi, 5))
    bessel[order] = (near, middle, asymptotic)


# --- checks: the tables evaluated in double exactly as the C++ evaluates them ----------------

def erf_double(x):
    w = abs(x)
    if w < 2.2:
        t = w * w
        k = int(t)
        return w * horner(erf_a[k], t - k)
    if w < 6.9:
        k = int(w)
        p = horner(erf_b[k - 2], w - k)
        for _ in range(4):
            p = p * p
        return 1.0 - p
    return 1.0


def lgamma_double(w):
    if w < 3.5:
        v = w - 4.5 / (w + 0.5)
        k = int(mp.floor(v))
        return horner(lgamma_mid[k + 4], v - k - 0.5)
    k = int(w)
    return horner(lgamma_high[k - 3], w - k - 0.5)


def bessel_double(order, w):
    near, middle, asymptotic = bessel[order]
    if w < 8.5:
        s = w * w * 0.0625
        k = int(s)
        y = horner(near[k], s - k - 0.5)
        return y if order == 0 else y * w
    if w < 12.5:
        k = int(w)
        return horner(middle[k - 8], w - k - 0.5)
    v = 24.0 / w
    s = v * v
    c = asymptotic[int(s)]
    theta = w - 0.7853981633974483 + v * horner(c[7:], s)
    trig = mp.cos if order == 0 else mp.sin
    return float(mp.sqrt(v) * horner(c[:7], s) * trig(theta))


check("erf", mp.erf, erf_double, 0.0, 6.95, True)
check("log gamma 0.5 to 3.5", mp.loggamma, lgamma_double, 0.5, 3.4999, False)
check("log gamma 3.5 to 8", mp.loggamma, lgamma_double, 3.5, 7.9999, True)
for order in (0, 1):
    check("J%d 1 to 12.5" % order, lambda x: mp.besselj(order, x), lambda x: bessel_double(order, x), 1.0, 12.4999, False)
    check("J%d 12.5 to 60" % order, lambda x: mp.besselj(order, x), lambda x: bessel_double(order, x), 12.5, 60.0, False)


# --- output ----------------------------------------------------------------------------------

def table(name, segments, comment):
    width = len(segments[0])
    rows = ["// " + comment, "const double %s[%d][%d] {" % (name, len(segments), width)]
    for segment in segments:
        rows.append("    { " + ",\n      ".join(", ".join(repr(c) for c in segment[i:i + 4]) for i in range(0, width, 4)) + " },")
    rows.append("};")
    rows.append("")
    return rows


lines = [
    "// Generated by tools/toolkit/fit_special_function_tables.py (mpmath " + mp.__version__ + "). Do not edit.",
    "// Every segment polynomial is stored highest power first for Horner's rule.",
    "",
    '#include "toolkit/numerics/SpecialFunctionTables.h"',
    "",
    "namespace specialFunctionTables",
    "{",
]
lines += table("erfOverX", erf_a, "erf(x)/x on x^2 in [k, k + 1), in u = x^2 - k")
lines += table("erfcRoot16", erf_b, "erfc(w)^(1/16) on w in [j + 2, j + 3), in u = w - (j + 2)")
lines += table("logGammaMiddle", lgamma_mid, "log Gamma(w) for v = w - 4.5/(w + 0.5) in [k, k + 1), k = -4..2, in t = v - k - 0.5")
lines += table("logGammaHigh", lgamma_high, "log Gamma(w) on w in [k, k + 1), k = 3..7, in t = w - k - 0.5")
for order in (0, 1):
    near, middle, asymptotic = bessel[order]
    what = "J0(x)" if order == 0 else "J1(x)/x"
    lines += table("besselJ%dNear" % order, near, what + " for s = x^2/16 in [k, k + 1), in t = s - k - 0.5")
    lines += table("besselJ%dMiddle" % order, middle, "J%d(w) on w in [k, k + 1), k = 8..12, in t = w - k - 0.5" % order)
    lines += table("besselJ%dAsymptotic" % order, asymptotic,
                   "amplitude P (7 values) and phase Q (6 values) in s = (24/w)^2 on s in [k, k + 1)")
lines += ["}", ""]

with open(OUT, "w") as out:
    out.write("\n".join(lines))
print("wrote", OUT)
