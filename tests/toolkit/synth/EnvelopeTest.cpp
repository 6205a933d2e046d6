/*
 * Drives a segment-table envelope through its parameters and gate and compares the rendered
 * samples and internal counters with closed formulas. Some tests enter a segment directly to look
 * at one duration or curve, while others raise the gate and let rendering walk from segment to
 * segment. The index one past the last segment stands for idle. Parameters are set before the
 * segment that uses them is entered.
 */
#include "toolkit/synth/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Pairs init with free, so a failed ASSERT cannot leave the tables allocated.
    struct TestEnvelope : Envelope
    {
        TestEnvelope (float maxTime, float minTime, int segments) { init (maxTime, minTime, segments); }
        ~TestEnvelope() { free(); }

        std::vector<float> render (int count, float timeModulation = 0.0f, float velocity = 1.0f)
        {
            // The fill value lies far outside the expected levels, so a sample that process leaves
            // unwritten shows up.
            std::vector<float> out ((size_t) count, -99.0f);
            process (out.data(), count, timeModulation, velocity);
            return out;
        }
    };
}

TEST (Envelope, IdleUntilGatedAndSegmentCountFloor)
{
    // Two segments are requested but three are kept, which makes 3 the idle index.
    TestEnvelope env (48000.0f, 48.0f, 2);
    EXPECT_EQ (env.segmentCount, 3);
    EXPECT_EQ (env.segment, 3);
    EXPECT_EQ (env.render (64), std::vector<float> (64, 0.0f));
}

TEST (Envelope, DurationsSpanTheShortestToTheLongestGeometrically)
{
    // Times 0 to 1 map to 48 * 1000^time samples, so 0.5 gives about 1518, the geometric mean. The
    // tolerance includes one sample for rounding to a whole count.
    const struct
    {
        float time;
        double expected;
    } cases[] { { 0.0f, 48.0 }, { 1.0f, 48000.0 }, { 0.5f, std::sqrt (48.0 * 48000.0) } };

    for (const auto& c : cases)
    {
        TestEnvelope env (48000.0f, 48.0f, 3);
        // Shape 3 is linear and has a fixed length, so remaining shows the duration right after
        // entry.
        env.setParameter (Envelope::segmentShape, 3.0f, 0);
        env.setParameter (Envelope::segmentTime, c.time, 0);
        env.enterSegment (0, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR (env.remaining, c.expected, c.expected * 2e-4 + 1.0) << c.time;
    }

    // Time modulation moves the normalised time by its depth.
    TestEnvelope env (48000.0f, 48.0f, 3);
    env.setParameter (Envelope::segmentShape, 3.0f, 0);
    env.setParameter (Envelope::segmentTime, 0.25f, 0);
    // The depth of -1 is multiplied by the modulation of 0.25 passed on entry.
    env.setParameter (Envelope::segmentTimeModulation, -1.0f, 0);
    env.enterSegment (0, 0.0f, 0.25f, 1.0f); // 0.25 - 0.25 = 0
    EXPECT_EQ (env.remaining, 48);
}

TEST (Envelope, ShapesFollowTheirCurvesAndEndOnTarget)
{
    // One segment of 48 samples (time 0) from 0.2 to -0.6, then idle.
    const auto ease = [] (int shape, double u) {
        // Each curve goes from 0 at u = 0 to 1 at u = 1, so one formula of start plus difference
        // times ease fits them all.
        switch (shape)
        {
            case 0: return u * u;
            case 1: return 2 * u - u * u;
            case 2: return 5.0 / 3.0 * u - 2.0 / 3.0 * u * u;
            case 3: return u;
            default: return 3 * u * u - 2 * u * u * u;
        }
    };

    for (int shape = 0; shape <= 4; ++shape)
    {
        TestEnvelope env (48000.0f, 48.0f, 3);
        env.setParameter (Envelope::segmentShape, (float) shape, 1);
        env.setParameter (Envelope::segmentLevel, -0.6f, 1);
        env.value = 0.2f;
        env.enterSegment (1, 0.2f, 0.0f, 1.0f);
        const auto out = env.render (48);

        // Sample i sits at u = (i + 1) / 48: the first has already left 0.2 and the last lands on
        // -0.6.
        for (int i = 0; i < 48; ++i)
            ASSERT_NEAR (out[(size_t) i], 0.2 + (-0.8) * ease (shape, (i + 1) / 48.0), 2e-6)
                << "shape " << shape << " sample " << i;

        // Ending exactly at the block's end, the successor (idle) is entered before returning.
        EXPECT_EQ (env.segment, 3) << shape;
    }
}

TEST (Envelope, AttackDecaySustainReleaseAsATable)
{
    // Layout 0: attack (gentle ease out) to 1, exponential decay to the sustain level, release to 0.
    TestEnvelope env (48000.0f, 48.0f, 3);
    // Loaded first, so that the level and times set below replace the entries of the layout.
    env.loadPreset (0);
    env.setParameter (Envelope::segmentLevel, 0.5f, 1);
    env.setParameter (Envelope::segmentTime, 0.0f, 0); // 48 samples
    env.setParameter (Envelope::segmentTime, 0.0f, 1); // time constant 48
    env.setGate (Envelope::start);

    const auto attack = env.render (48);
    EXPECT_NEAR (attack.back(), 1.0f, 1e-6f);
    EXPECT_EQ (env.segment, 1);

    const auto decay = env.render (48 * 20);
    // Each sample keeps 47/48 of the distance to the target, so after 48 samples about 0.364 of it
    // is left and the value is near 0.682.
    EXPECT_NEAR (decay[47], 0.5 + 0.5 * std::pow (1.0 - 1.0 / 48.0, 48), 1e-5);
    EXPECT_NEAR (decay.back(), 0.5f, 1e-5f);
    EXPECT_EQ (env.remaining, 2147483647 - 48 * 20); // a sustain never ends

    env.setGate (Envelope::release);
    // The extra sample is the first one of the re-entered segment, which is why its counter has
    // dropped by 1.
    const auto release = env.render (48 * 12 + 1);
    EXPECT_NEAR (release[47], 0.5 * std::pow (1.0 - 1.0 / 48.0, 48), 1e-5);
    // Towards 0 after a value above 1e-5: 12 time constants, then the release segment again,
    // now entered at rest, which holds its value for good.
    EXPECT_EQ (env.segment, 2);
    EXPECT_EQ (env.remaining, 2147483647 - 1);
}

TEST (Envelope, VelocityScalesTargetsBySensitivity)
{
    // The target is level * (1 - sensitivity * (1 - velocity)): for 0.5 and 0.5 that is 0.8 * 0.75
    // = 0.6.
    const struct
    {
        float sensitivity, velocity;
        double target;
    } cases[] { { 1.0f, 0.0f, 0.0 }, { 0.0f, 0.0f, 0.8 }, { 0.5f, 0.5f, 0.6 } };

    for (const auto& c : cases)
    {
        TestEnvelope env (48000.0f, 48.0f, 3);
        env.setParameter (Envelope::segmentShape, 3.0f, 0);
        env.setParameter (Envelope::segmentLevel, 0.8f, 0);
        env.setParameter (Envelope::sensitivityToVelocity, c.sensitivity, -5); // no index check
        env.setGate (Envelope::start);
        const auto out = env.render (48, 0.0f, c.velocity);
        EXPECT_NEAR (out.back(), c.target, 1e-6);
    }
}

TEST (Envelope, ParameterIndicesLinksAndStops)
{
    TestEnvelope env (48000.0f, 48.0f, 3);
    const int before = env.gateRequests;
    // The successor is rounded to the nearest index, here 3, which is idle. Relinking also counts
    // as a gate request and stops the envelope.
    env.setParameter (Envelope::segmentSuccessor, 2.6f, 0);
    EXPECT_EQ (env.nextSegments[0], 3);
    EXPECT_EQ (env.gateRequests, before + 1);
    EXPECT_EQ (env.gate, Envelope::stop);

    env.setParameter (Envelope::segmentTime, 0.5f, 3); // the idle segment is out of reach
    EXPECT_EQ (env.times[3], 0.0f);
    env.setParameter (Envelope::segmentSuccessor, 1.0f, 3);
    // The idle segment cannot be relinked, so the rejected call must not issue another stop.
    EXPECT_EQ (env.gateRequests, before + 1);

    // Shapes are limited to 0 to 5, and NaN has to end at 0 rather than at an arbitrary index.
    env.setParameter (Envelope::segmentShape, 9.0f, 1);
    EXPECT_EQ (env.shapes[1], 5);
    env.setParameter (Envelope::segmentShape, NAN, 1);
    EXPECT_EQ (env.shapes[1], 0);
    env.setParameter (Envelope::releaseSegmentChoice, -4.0f, 0);
    EXPECT_EQ (env.releaseSegment, 0);
}
