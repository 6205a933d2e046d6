/*
 * Renders an envelope segment by segment. process first carries out the gate requests counted
 * since the last block, then runs the loop of the current shape until the block is full or the
 * segment's samples run out, when enterSegment loads the successor from the link table.
 * enterSegment turns a normalised time into a sample count and a level into curve coefficients,
 * starting from the last output so that the curve stays continuous. Parameter changes only edit
 * the tables, so a running segment keeps the coefficients it was entered with.
 */
#include "toolkit/synth/Envelope.h"

#include "toolkit/synth/OscillatorSupport.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace toolkit_detail;

namespace
{
    constexpr std::int32_t unlimited = 2147483647;

    int roundToInt (float x) noexcept { return (int) std::round ((double) x); }
}

void Envelope::init (float maxTime, float minTime, int segments) noexcept
{
    free();

    // Three is the minimum because loadPreset writes elements 0 to 2 without a check; the extra
    // element n is the idle segment.
    const int n = std::max (segments, 3);
    segmentCount = n;
    shapes = new (std::nothrow) std::int32_t[(size_t) n + 1];
    nextSegments = new (std::nothrow) std::int32_t[(size_t) n + 1];
    levels = new (std::nothrow) float[(size_t) n + 1]();
    times = new (std::nothrow) float[(size_t) n + 1]();
    timeModulations = new (std::nothrow) float[(size_t) n + 1]();

    if (shapes == nullptr || nextSegments == nullptr || levels == nullptr || times == nullptr
        || timeModulations == nullptr)
    {
        // All tables or none: free() nulls every pointer, so the test of shapes alone elsewhere
        // stands for the whole set.
        free();
        segmentCount = 0;
    }
    else
    {
        std::fill (shapes, shapes + n + 1, 5);
        // Element n links to itself, so the idle segment re-enters itself whenever its samples run
        // out.
        std::fill (nextSegments, nextSegments + n + 1, n);
    }

    releaseSegment = segment = segmentCount;
    remaining = unlimited;
    value = 0.0f;
    velocitySensitivity = 0.0f;
    gate = gateRequests = gateRequestsTaken = 0;
    c0 = c1 = c2 = t = dt = 0.0f;

    const float lo = std::clamp (minTime, 1.0f, 500000.0f), hi = std::clamp (maxTime, 1.0f, 500000.0f);
    sqrtMinTime = std::sqrt (lo);
    // Halved because enterSegment squares its result at the end, which matches the square root
    // kept in sqrtMinTime.
    halfLogTimeRange = 0.5f * std::log (hi / lo);
}

void Envelope::free() noexcept
{
    delete[] shapes;
    delete[] nextSegments;
    delete[] levels;
    delete[] times;
    delete[] timeModulations;
    shapes = nextSegments = nullptr;
    levels = times = timeModulations = nullptr;
}

void Envelope::setGate (int command) noexcept
{
    gate = command;
    // A count rather than a flag, so repeating the same command is still noticed. Only the last
    // command is stored: several given between two blocks all run as that one.
    ++gateRequests;
}

void Envelope::setParameter (int kind, float newValue, int index) noexcept
{
    if (shapes == nullptr)
        return;

    const bool inRange = index >= 0 && index < segmentCount;

    switch (kind)
    {
        case segmentTime:
            if (inRange)
                times[index] = clampOrLow (newValue, 0.0f, 1.0f);
            break;
        case segmentTimeModulation:
            if (inRange)
                timeModulations[index] = clampOrLow (newValue, -1.0f, 1.0f);
            break;
        case segmentLevel:
            if (inRange)
                levels[index] = clampOrLow (newValue, -1.0f, 1.0f);
            break;
        case sensitivityToVelocity: velocitySensitivity = clampOrLow (newValue, 0.0f, 1.0f); break;
        case segmentShape:
            // Limiting to -1..6 before rounding keeps the conversion to int in range; the integer
            // clamp then gives 0..5, so 9.7 becomes 6 and then 5.
            if (inRange)
                shapes[index] = std::clamp (roundToInt (clampOrLow (newValue, -1.0f, 6.0f)), 0, 5);
            break;

        case segmentSuccessor:
            if (inRange)
            {
                nextSegments[index] =
                    std::clamp (roundToInt (clampOrLow (newValue, -1.0f, (float) segmentCount + 1.0f)),
                                0,
                                segmentCount);
                // Relinking sends the envelope to the idle segment at the next block and replaces
                // a start requested just before, so give the start afterwards.
                setGate (stop);
            }
            break;

        case releaseSegmentChoice:
            releaseSegment =
                std::clamp (roundToInt (clampOrLow (newValue, -1.0f, (float) segmentCount + 1.0f)), 0, segmentCount);
            setGate (stop);
            break;

        default: break;
    }
}

void Envelope::loadPreset (int kind) noexcept
{
    if (shapes == nullptr || (kind != 0 && kind != 1))
        return;

    if (kind == 0)
    {
        nextSegments[0] = 1;
        shapes[0] = 2;
        levels[0] = 1.0f;
        nextSegments[1] = 2;
        shapes[1] = 5;
        releaseSegment = 2;
        // Segment 2 links to itself: once its tail has run out it is entered again and rests at 0.
        nextSegments[2] = 2;
        shapes[2] = 5;
        levels[2] = 0.0f;
    }
    else
    {
        nextSegments[0] = 1;
        shapes[0] = 2;
        nextSegments[1] = 2;
        shapes[1] = 3;
        nextSegments[2] = 3;
        shapes[2] = 5;
        // With exactly three segments, index 3 is the idle segment, which then serves as the
        // release; its level stays 0 because setParameter rejects index n.
        releaseSegment = std::min (segmentCount, 3);

        if (segmentCount >= 4)
        {
            nextSegments[3] = 3;
            shapes[3] = 5;
        }
    }

    setGate (stop);
}

void Envelope::enterSegment (int index, float startValue, float timeModulation, float velocity) noexcept
{
    segment = index;

    const float d = clampOrLow (times[index] + timeModulations[index] * timeModulation, 0.0f, 1.0f);
    const float x = d * halfLogTimeRange;
    // The cubic approximates exp (x / 32) and five squarings raise it to exp (x). Scaled by
    // sqrtMinTime and squared, it gives shortest x (longest / shortest)^d: for 100 to 10000
    // samples and d = 0.5, x is 1.151, p becomes 3.162, then 31.62, and the duration is 1000.
    float p = ((5.949053e-6f * x + 0.00048274797f) * x + 0.031261317f) * x + 0.99999636f;

    for (int i = 0; i < 5; ++i)
        p *= p;

    p *= sqrtMinTime;
    // At least one sample, so that a chain of segments always moves on.
    remaining = std::max (1, (int) std::round ((double) (p * p)));
    const float m = (float) remaining;

    if (shapes[index] > 5)
        return;

    const float v = clampOrLow (velocity, 0.0f, 1.0f);
    // With sensitivity 0.5 and velocity 0.2 the level is scaled by 1 - 0.8 x 0.5 = 0.6;
    // sensitivity 0 ignores velocity.
    const float r = (1.0f - (1.0f - v) * velocitySensitivity) * levels[index];
    const float a = startValue;

    // The coefficients of shapes 0, 1, 2 and 4 make the polynomial equal a at t = 0 and r at t =
    // 1, which dt reaches after m steps. Shapes 3 and 5 keep the output value itself in t.
    switch (shapes[index])
    {
        case 0:
            c0 = a;
            c1 = r - a;
            t = 0.0f;
            dt = 1.0f / m;
            break;
        case 1:
            c0 = a;
            c2 = a - r;
            c1 = c2 * -2.0f;
            t = 0.0f;
            dt = 1.0f / m;
            break;
        case 2:
            c0 = a;
            c2 = (a - r) * 0.6666667f;
            c1 = c2 * -2.5f;
            t = 0.0f;
            dt = 1.0f / m;
            break;
        case 3:
            t = a;
            dt = (r - a) / m;
            break;
        case 4:
            c0 = a;
            c2 = (a - r) * 2.0f;
            c1 = c2 * -1.5f;
            t = 0.0f;
            dt = 1.0f / m;
            break;

        default:
        {
            const float k = 1.0f / m;
            c1 = 1.0f - k;

            if (std::fabs (r) > 1e-5f)
            {
                // The recursion t = c1 t + r k rests at r, so the segment holds its target until a
                // gate command or until the huge count runs out.
                c0 = r * k;
                remaining = unlimited;
                t = a;
            }
            else
            {
                c0 = 0.0f;

                // t still holds the previous segment's state. A tail from 1 has shrunk to about
                // e^-12 = 6e-6 after 12 time constants, so a self-linked segment takes the other
                // branch on re-entry and settles at exactly 0.
                if (std::fabs (t) > 1e-5f)
                {
                    remaining = 12 * remaining;
                    t = a;
                }
                else
                {
                    remaining = unlimited;
                    t = 0.0f;
                }
            }
            break;
        }
    }
}

void Envelope::process (float* out, int count, float timeModulation, float velocity) noexcept
{
    if (shapes == nullptr)
    {
        for (int i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }

    // Runs before any sample is rendered, so commands take effect at block starts. An unknown
    // command enters nothing but still counts as taken.
    while (gateRequestsTaken != gateRequests)
    {
        if (gate == start)
            enterSegment (0, value, timeModulation, velocity);
        else if (gate == release)
            enterSegment (releaseSegment, value, timeModulation, velocity);
        else if (gate == stop)
            enterSegment (segmentCount, value, timeModulation, velocity);

        ++gateRequestsTaken;
    }

    int done = 0;

    while (done < count)
    {
        const int left = count - done;
        const int n = std::min (remaining, left);
        float* o = out + done;

        switch (shapes[segment])
        {
            case 0:
                for (int i = 0; i < n; ++i)
                {
                    t += dt;
                    o[i] = (c1 * t) * t + c0;
                }
                break;
            case 1:
            case 2:
                for (int i = 0; i < n; ++i)
                {
                    t += dt;
                    o[i] = (c2 * t + c1) * t + c0;
                }
                break;
            case 3:
                for (int i = 0; i < n; ++i)
                {
                    t += dt;
                    o[i] = t;
                }
                break;
            case 4:
                for (int i = 0; i < n; ++i)
                {
                    t += dt;
                    o[i] = ((c2 * t + c1) * t) * t + c0;
                }
                break;
            case 5:
                for (int i = 0; i < n; ++i)
                {
                    t = c1 * t + c0;
                    o[i] = t;
                }
                break;
            default: break;
        }

        if (shapes[segment] <= 5 && n > 0)
            value = o[n - 1];

        // Taken before remaining is reduced. With 30 samples remaining and 64 left, 30 are
        // rendered and the successor fills the other 34; on a tie the successor is entered now and
        // starts sounding in the next block.
        const bool ended = remaining <= left;
        remaining -= n;
        done += n;

        if (! ended)
            break;

        // value is the last sample written, so the next curve joins without a jump.
        enterSegment (nextSegments[segment], value, timeModulation, velocity);
    }
}
