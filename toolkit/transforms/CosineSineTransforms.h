#pragma once

/*  Discrete cosine and sine transforms of types II and III, n values in place (n a power of two,
    n >= 2), each by one real transform of the same length, a butterfly step on the input or the
    output and a rotation pass. No tables, no state, no allocation, no scaling.

      dctTransform (n, direction < 0):  type II,  C(k) = sum_j a(j)·cos(pi·(j + 1/2)·k/n)
      dctTransform (n, direction >= 0): type III, C(k) = sum_j a(j)·cos(pi·j·(k + 1/2)/n)
      dstTransform (n, direction < 0):  type II,  S(k) = sum_j a(j)·sin(pi·(j + 1/2)·k/n) for
                                        k = 1 .. n; a[k] = S(k) for k < n and a[0] = S(n)
      dstTransform (n, direction >= 0): type III of A(j) = a[j] (1 <= j < n), A(n) = a[0]:
                                        a[k] = sum_{j=1..n} A(j)·sin(pi·j·(k + 1/2)/n)

    The sine transforms keep the term of index n in a[0]: the type-II output and the type-III
    input share that layout. Type II is undone by halving a[0], applying type III and scaling by
    2/n, for the cosine and the sine transform alike.

    n below 2 and any n that is not a power of two leave the array untouched.
    Thread safety: none needed; every call works on its caller's array only.
*/

/** The cosine transform: type II for direction < 0, type III for direction >= 0. */
void dctTransform (int n, int direction, float* a) noexcept;
void dctTransform (int n, int direction, double* a) noexcept;

/** The sine transform: type II for direction < 0, type III for direction >= 0. */
void dstTransform (int n, int direction, float* a) noexcept;
void dstTransform (int n, int direction, double* a) noexcept;

/** The rotation pass of the cosine transform (n >= 8): for p = 1 .. n/2 - 1, q = n - p,
    t = pi·p/(2n), c = (cos t - sin t)/2, s = (cos t + sin t)/2:
    a[p] = c·a[p] + s·a[q], a[q] = s·a[p] - c·a[q]; a[n/2] times cos(pi/4); a[0] stays. */
void dctTwiddlePass (int n, float* a) noexcept;
void dctTwiddlePass (int n, double* a) noexcept;

/** The cosine rotation pass for n = 2 or 4, with constants. */
void dctTwiddlePassShort (int n, float* a) noexcept;
void dctTwiddlePassShort (int n, double* a) noexcept;

/** The rotation pass of the sine transform (n >= 8): as the cosine one but
    a[p] = -c·a[p] + s·a[q], a[q] = s·a[p] + c·a[q]. */
void dstTwiddlePass (int n, float* a) noexcept;
void dstTwiddlePass (int n, double* a) noexcept;

/** The sine rotation pass for n = 2 or 4, with constants. */
void dstTwiddlePassShort (int n, float* a) noexcept;
void dstTwiddlePassShort (int n, double* a) noexcept;
