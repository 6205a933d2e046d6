#pragma once

/**
    Block generators that fill a float array with a curve between two end values, or with one span
    of a periodic waveform.

    The n samples lie evenly over a unit span: sample i at t = i/(n − 1), so the first is at t = 0
    and the last at t = 1. Rates are in cycles per span, phases in cycles. The waveform fills return
    the phase of the span's last sample (in [0, 1)), so the next block can continue from it.

    Values are accumulated in double and rounded to float when stored. No trigonometric or
    exponential call is made per sample except by waveChirpExponential: sines come from rotating a
    phasor, exponential and geometric curves from repeated multiplication, lines from repeated
    addition (four interleaved lanes, so the 4-wide and the plain path give the same bits).

    A count of 0 or less writes nothing. Stateless and allocation-free: any thread may call them.
*/

/** A straight line from start to end (a single sample is their mean). */
void rampLinear (float* values, int n, float start, float end);

/** An exponential approach from start to end with a time constant of curve spans. curve <= 0
    gives a step (start, then end everywhere); a time constant so long that the curve is straight
    to float precision gives rampLinear's values.
*/
void rampExponential (float* values, int n, float start, float end, float curve);

/** A geometric progression from start to end. Mixed signs, a zero or NaN give zeros; a single
    sample is the geometric mean with the sign of start.
*/
void rampGeometric (float* values, int n, float start, float end);

/** sin 2π(phase0 + cycles·t), with phase0 = phase, or phase − cycles/2 when centred (the given
    phase then falls in the middle of the span). Returns the end phase.
*/
float waveSine (float* values, int n, float cycles, float phase, bool centred);

/** n interleaved complex values (2n floats, cosine first) of the phasor at 2π(phase0 + cycles·t),
    phase0 as for waveSine. Returns the end phase.
*/
float wavePhasor (float* values, int n, float cycles, float phase, bool centred);

/** A sine sweep whose rate moves linearly from startRate to endRate over the span. Returns the
    end phase.
*/
float waveChirpLinear (float* values, int n, float startRate, float endRate, float phase);

/** A sine sweep whose rate grows geometrically from startRate to endRate over the span (both
    raised to at least the smallest normal float). Returns the end phase.
*/
float waveChirpExponential (float* values, int n, float startRate, float endRate, float phase);

/** A triangle wave whose positive peak lies at phase peak/2 (limited to just inside (0, 1)):
    peak 0.5 is symmetric, near 1 a rising and near 0 a falling sawtooth. phase0 as for waveSine.
    Returns the end phase.
*/
float waveTriangle (float* values, int n, float cycles, float peak, float phase, bool centred);
