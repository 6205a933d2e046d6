/*
 * Runs the compressor node inside a test host, feeds it generated signals in place, and checks the
 * rewritten buffers, the meter values and the node's state. The expected results come from three
 * sources: a separately built dry path, a closed-form level model for steady sines, and a sliding
 * maximum pushed in step with the node's own. Most tests go through makeHost, which sets the
 * parameters before it prepares. Parameter values still ramp after that, so sample-by-sample
 * comparisons start only once computeRampSteps samples have passed. Time-dependent results rest on
 * processing order, because filters, compressors and meter windows carry state from block to
 * block.
 */
#include <gtest/gtest.h>

#include "tests/graph/NodeTestHost.h"
#include "tests/support/AllocationCounter.h"

#include "constants/MeterIds.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "dsp/QRVIIRMultiFilter.h"
#include "dsp/QRVSineSoftClipper.h"
#include "dsp/QRVSlidingMaximum.h"
#include "tests/support/ProductParameterIndices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    using ProductParameterIndices::depth;
    using ProductParameterIndices::mix;
    using ProductParameterIndices::tone;
    constexpr double pi = juce::MathConstants<double>::pi;

    // The phase is computed in double from the sample index instead of being accumulated, so a
    // full second of signal picks up no drift; only the finished sample is narrowed to float.
    std::vector<float> sine (double frequency, double amplitude, double sampleRate, int length)
    {
        std::vector<float> result ((size_t) length);

        for (int i = 0; i < length; ++i)
            result[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * frequency * i / sampleRate));

        return result;
    }

    // Uniform noise: nextFloat yields 0 up to but excluding 1, which 2x - 1 maps to -1 .. 1 before
    // scaling. A fixed seed repeats the same samples on each run, and different seeds give left
    // and right different signals, so swapped channels would show.
    std::vector<float> noise (int length, int seed, float amplitude = 0.5f)
    {
        juce::Random random (seed);
        std::vector<float> result ((size_t) length);

        for (auto& x : result)
            x = amplitude * (2.0f * random.nextFloat() - 1.0f);

        return result;
    }

    float leftMeter (const NodeTestHost& host) { return host.node->getOutputValue (MeterIds::OUTPUT_AMP_LEFT); }

    /** A host prepared at rate / blockSize with the given parameter values. */
    std::unique_ptr<NodeTestHost> makeHost (double rate, int blockSize, float d, float t, float m)
    {
        auto host = std::make_unique<NodeTestHost>();
        host->setParameter (depth, d);
        host->setParameter (tone, t);
        host->setParameter (mix, m);
        host->prepare (rate, blockSize);
        return host;
    }

    //==============================================================================================
    /** What the chain should do to a steady sine, from the band settings the node computed: the
        four Linkwitz-Riley bands carry the sine in phase, each band's compressor settles on the
        static curve at the band's peak level, the bands are summed and the sum is soft-clipped. */
    struct SineModel
    {
        // Magnitude of one side of a fourth-order Linkwitz-Riley crossover. The tangents apply the
        // frequency warping of the bilinear transform, so the model matches a digital filter at
        // rate fs; f has to stay below fs / 2. The low and high sides add up to 1 at any f, and at
        // f = fc r is 1, so each side gives 0.5, about -6 dB.
        static double lr4 (double f, double fc, double fs, bool highPass)
        {
            const auto r = std::pow (std::tan (pi * f / fs) / std::tan (pi * fc / fs), 4.0);
            return highPass ? r / (1.0 + r) : 1.0 / (1.0 + r);
        }

        // A band passes the high side of each crossover below it and the low side of its own; the
        // top band has no upper crossover. For 1000 Hz at 48 kHz band 2 gives about 0.9998 * 0.950
        // * 0.986 = 0.94. The four magnitudes add up to 1, so with no compression the model
        // returns the input peak to the clipper.
        static double bandMagnitude (int band, double f, double fs)
        {
            // The same three crossover frequencies appear in the dry-path reference of the Mix 0
            // test; if the node's crossovers move, both lists have to follow.
            const double fc[] = { 120.0, 480.0, 2880.0 };
            auto magnitude = 1.0;

            for (int i = 0; i < band; ++i)
                magnitude *= lr4 (f, fc[i], fs, true);

            return band < 3 ? magnitude * lr4 (f, fc[band], fs, false) : magnitude;
        }

        // Gain change in dB, not output level, for an input of x dB. With threshold -20, ratio 4
        // and no knee, x = -12 gives 8 / 4 - 8 = -6 dB. Inside the knee a parabola starts at 0 at
        // t - k and ends at (1 / r - 1) * k at t + k, which is where the straight line continues,
        // so the curve has no step.
        static double downwardDb (const QRVBandSettings& s, double x)
        {
            const double t = s.downwardThreshold, r = s.downwardRatio, k = s.kneeWidth * 0.5;

            // Testing k > 0 first sends a zero knee width to the hard-knee line below and avoids
            // dividing by 4 * k = 0.
            if (k > 0.0 && t - k < x && x < t + k)
                return (1.0 / r - 1.0) * (x - t + k) * (x - t + k) / (4.0 * k);

            return x > t ? (x - t) / r + t - x : 0.0;
        }

        // The mirror image of downwardDb: levels under the threshold are raised. With threshold
        // -40 and ratio 2, x = -60 gives -20 / 2 + 20 = 10 dB. The knee parabola falls to 0 at t +
        // k and meets the line at t - k with (1 - 1 / r) * k.
        static double upwardDb (const QRVBandSettings& s, double x)
        {
            const double t = s.upwardThreshold, r = s.upwardRatio, k = s.kneeWidth * 0.5;
            double g = 0.0;

            if (k > 0.0 && t - k < x && x < t + k)
                g = (1.0 / r - 1.0) * (x - t - k) * (x - t - k) / (-4.0 * k);
            else if (x < t)
                g = (x - t) / r + t - x;

            // Without the range limit the gain would keep growing as the level falls towards
            // silence. In the example above, a range of 6 dB cuts the 10 dB to 6.
            return juce::jlimit (0.0, (double) s.upwardRange, g);
        }

        /** The steady output peak for a sine of peak amplitude a at frequency f. */
        static double outputPeak (QRVTarvexCompressorNode& node, double a, double f, double fs)
        {
            auto sum = 0.0;

            for (int b = 0; b < 4; ++b)
            {
                // The settings are read from the prepared node, so the prediction tests the audio
                // path against them and not how Depth and Tone lead to them.
                const auto& s = node.getCompressor().getMultiband().getBand (b).compressor.getSettings();
                const auto magnitude = bandMagnitude (b, f, fs);
                const auto level = 20.0 * std::log10 (a * magnitude);
                // Both curves look at the same band input level, and their results add in dB
                // together with the band's fixed gain; the upward stage is not fed the downward
                // stage's output.
                const auto gainDb = downwardDb (s, level) + upwardDb (s, level) + s.gainDb;
                sum += a * magnitude * std::pow (10.0, gainDb / 20.0);
            }

            return QRVSineSoftClipper::processSample ((float) sum);
        }
    };

    // Largest jump between neighbouring samples. The step into x[from] counts too, so a
    // discontinuity exactly at a block boundary is caught; only from = 0 starts at 1, since there
    // is no sample before it.
    double maxStep (const std::vector<float>& x, size_t from, size_t to)
    {
        double result = 0.0;

        for (auto i = std::max<size_t> (from, 1); i < to; ++i)
            result = std::max (result, (double) std::abs (x[i] - x[i - 1]));

        return result;
    }

    double peakOf (const std::vector<float>& x, size_t from, size_t to)
    {
        double result = 0.0;

        for (auto i = from; i < to; ++i)
            result = std::max (result, (double) std::abs (x[i]));

        return result;
    }
}

//==================================================================================================
TEST (QRVTarvexCompressorNode, ConstructionPublishesBothMetersAndTheNodeState)
{
    NodeTestHost host;
    auto& node = host.compressorNode();

    EXPECT_EQ (node.getNodeId(), 3);
    EXPECT_EQ (node.stateTree.getType().toString(), "QRVTarvexCompressorNode_Main");
    EXPECT_EQ (node.getTotalNumInputChannels(), 2);
    EXPECT_EQ (node.getTotalNumOutputChannels(), 2);
    // The host has not been prepared here, so these are the values the node holds before its first
    // prepare: no band count yet and a meter window of zero blocks.
    EXPECT_EQ (node.getCompressor().getMultiband().getNumBands(), -1);
    EXPECT_EQ (node.getMeterWindowLength(), 0);
    EXPECT_TRUE (node.transportStarted.load());
    EXPECT_FALSE (node.prepared.load());
}

// One second of zeros per rate. The comparison is exact, so any residue, however small, fails; a
// negative zero would pass, because it compares equal to 0.0f.
TEST (QRVTarvexCompressorNode, SilenceInGivesSilenceOut)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        auto host = makeHost (rate, 256, 1.0f, 0.2f, 1.0f);
        std::vector<float> left ((size_t) rate, 0.0f), right = left;

        host->process (left, right, 256);

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], 0.0f) << i;
            ASSERT_EQ (right[i], 0.0f) << i;
        }

        EXPECT_EQ (leftMeter (*host), 0.0f);
        EXPECT_EQ (host->node->getOutputValue (MeterIds::OUTPUT_AMP_RIGHT), 0.0f);
    }
}

TEST (QRVTarvexCompressorNode, MixZeroGivesTheDrySignalThroughTheCrossoverAllpasses)
{
    for (auto rate : { 44100.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto host = makeHost (rate, 512, 0.8f, 0.3f, 0.0f);

        const auto input = noise (20 * 512, 3);
        auto left = input, right = noise (20 * 512, 4);
        auto expectedLeft = left, expectedRight = right;
        host->process (left, right, 512);

        // The dry path on its own: the three crossovers' allpasses, in order.
        QRVIIRMultiFilter<0, QRVIIRFilter> allpasses[3];
        const float frequencies[] = { 120.0f, 480.0f, 2880.0f };

        for (int i = 0; i < 3; ++i)
        {
            // The filter needs the sample rate before the cutoff, since the coefficients depend on
            // both.
            allpasses[i].prepare ((float) rate, 512.0f);
            allpasses[i].setTypeAndCutoff (QRVIIRFilterType::allPass, frequencies[i], true);
        }

        // Each filter is taken by reference because its state must run on from block to block; a
        // copy would restart it at each one. The reference uses the node's block size and filter
        // order, which lets the result be compared bit for bit rather than within a tolerance.
        for (size_t start = 0; start < input.size(); start += 512)
            for (auto& allpass : allpasses)
                allpass.process (expectedLeft.data() + start, expectedRight.data() + start, 512);

        // Prepared fully wet, Mix reaches 0 after its ramp.
        const auto rampEnd = (size_t) computeRampSteps ((float) rate);

        for (size_t i = rampEnd; i < input.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << i;
            ASSERT_EQ (right[i], expectedRight[i]) << i;
        }

        // During the ramp the output still carries the wet signal.
        EXPECT_NE (left[10], expectedLeft[10]);
    }
}

// Renders the same input four times and rebuilds the partial mixes from the pure dry and pure wet
// runs. The exact match shows that the blend comes after the clipper and that neither path depends
// on Mix.
TEST (QRVTarvexCompressorNode, MixBlendsTheClippedWetWithTheDryLinearly)
{
    const auto input = noise (12 * 480, 5, 0.9f);
    std::vector<std::vector<float>> outputs;

    // The order matters: the checks below read index 0 as dry, 1 as wet, 2 as half and 3 as a
    // quarter wet.
    for (auto m : { 0.0f, 1.0f, 0.5f, 0.25f })
    {
        auto host = makeHost (48000.0, 480, 0.6f, 0.7f, m);
        auto left = input, right = input;
        host->process (left, right, 480);
        outputs.push_back (left);
    }

    const auto& dry = outputs[0];
    const auto& wet = outputs[1];
    QRVDryWet law;

    for (size_t i = (size_t) computeRampSteps (48000.0f); i < input.size(); ++i)
    {
        ASSERT_LE (std::abs (wet[i]), QRVSineSoftClipper::outputGain);
        ASSERT_EQ (outputs[2][i], law.mixSample (dry[i], wet[i], 0.5f)) << i;
        ASSERT_EQ (outputs[3][i], law.mixSample (dry[i], wet[i], 0.25f)) << i;
    }
}

TEST (QRVTarvexCompressorNode, SineSettlesAtTheLevelTheChainPredicts)
{
    struct Row
    {
        float depth, tone;
        double levelDb, frequency;
    };
    // clang-format off
    const Row rows[] {
        { 0.0f, 0.5f, -40.0, 1000.0 },
        { 0.0f, 0.5f, -12.0, 1000.0 },
        { 0.0f, 0.5f, -3.0, 1000.0 },
        { 0.5f, 0.5f, -50.0, 1000.0 },
        { 0.5f, 0.5f, -20.0, 1000.0 },
        { 0.5f, 0.2f, -6.0, 1000.0 },
        { 1.0f, 0.5f, -30.0, 1000.0 },
        { 1.0f, 0.9f, -10.0, 250.0 },
        { 0.3f, 0.5f, -24.0, 6000.0 },
    };
    // clang-format on

    constexpr double rate = 48000.0;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "depth " << row.depth << " tone " << row.tone << " at " << row.levelDb
                                         << " dB, " << row.frequency << " Hz");

        auto host = makeHost (rate, 512, row.depth, row.tone, 1.0f);
        const auto amplitude = std::pow (10.0, row.levelDb / 20.0);
        auto left = sine (row.frequency, amplitude, rate, (int) rate);
        auto right = left;
        host->process (left, right, 512);

        // Read only after a full second of sine: the meter holds the highest block peak of roughly
        // the last 100 ms, so the overshoot while the compressors were still settling has left the
        // window by then.
        const auto predicted = SineModel::outputPeak (host->compressorNode(), amplitude, row.frequency, rate);
        const auto measured = leftMeter (*host);

        EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (predicted), 0.25);
        EXPECT_EQ (measured, host->node->getOutputValue (MeterIds::OUTPUT_AMP_RIGHT));
    }
}

TEST (QRVTarvexCompressorNode, MeterHoldsABlockPeakForTheWindowThenDropsIt)
{
    struct Row
    {
        double rate;
        int blockSize;
        int windowBlocks;
    };
    // The window is about 100 ms expressed in whole blocks, rounded to the nearest: 4410 / 512 =
    // 8.6 gives 9, 4410 / 256 = 17.2 gives 17, 4800 / 256 = 18.75 gives 19 and 19200 / 8 gives
    // 2400.
    const Row rows[] { { 44100.0, 512, 9 }, { 44100.0, 256, 17 }, { 48000.0, 256, 19 }, { 192000.0, 8, 2400 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.blockSize);
        auto host = makeHost (row.rate, row.blockSize, 0.5f, 0.5f, 1.0f);
        EXPECT_EQ (host->compressorNode().getMeterWindowLength(), row.windowBlocks);
    }

    auto host = makeHost (44100.0, 256, 0.5f, 0.5f, 1.0f);
    std::vector<float> left (256, 0.0f), right (256, 0.0f);

    // Twenty silent blocks are more than the 17 of the window, so it holds nothing but zeros
    // before the loud block arrives.
    for (int i = 0; i < 20; ++i)
        host->processBlock (left.data(), right.data(), 256);

    EXPECT_EQ (leftMeter (*host), 0.0f);

    // One loud block: its own peak is published and held for 17 blocks.
    left[100] = 0.9f;
    host->processBlock (left.data(), right.data(), 256);
    // Processing is in place, so left now holds the output, and the peak taken here is the one the
    // meter should show. The check after it keeps the rest of the test from passing on a held
    // value near zero.
    const auto held = (float) peakOf (left, 0, 256);
    ASSERT_GT (held, 0.1f);
    EXPECT_EQ (leftMeter (*host), held);

    // Empty blocks still write a zero peak and move the window on.
    for (int i = 1; i < 17; ++i)
    {
        host->processBlock (left.data(), right.data(), 0);
        ASSERT_EQ (leftMeter (*host), held) << i;
    }

    // A second prepare with the same settings keeps the history; only the next block writes.
    host->prepare (44100.0, 256);
    EXPECT_EQ (leftMeter (*host), held);
    host->processBlock (left.data(), right.data(), 0);
    EXPECT_EQ (leftMeter (*host), held);

    for (int i = 0; i < 17; ++i)
        host->processBlock (left.data(), right.data(), 0);

    EXPECT_EQ (leftMeter (*host), 0.0f);
}

TEST (QRVTarvexCompressorNode, MetersPublishTheWindowedMagnitudeOfEachOutputBlock)
{
    // The reference scans each output block as a buffer does: the signs of zero peaks, NaN and
    // flushed subnormals included. Block sizes around the four-sample steps and their tails;
    // prepared for 8192 samples the window spans one block, so every block's own peak shows.
    struct Row
    {
        int blockSize;
        float mix;
        bool flushDenormals;
        int preparedSize;
    };
    // clang-format off
    const Row rows[] {
        { 1, 1.0f, false, 8192 },
        { 3, 0.5f, true, 8192 },
        { 4, 1.0f, false, 8192 },
        { 5, 0.5f, false, 8192 },
        { 7, 1.0f, true, 8192 },
        { 8, 0.5f, false, 8192 },
        { 9, 1.0f, false, 8192 },
        { 32, 0.5f, false, 8192 },
        { 32, 1.0f, true, 8192 },
        { 37, 0.5f, true, 8192 },
        { 32, 1.0f, false, 32 },
    };
    // clang-format on
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    // Compares bit patterns because == would treat -0 and +0 as equal and a NaN as different from
    // itself; memcpy reads the bits without breaking the aliasing rules.
    auto bitsOf = [] (float x) {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "block " << row.blockSize << ", mix " << row.mix
                                         << (row.flushDenormals ? ", denormals flushed" : "") << ", prepared for "
                                         << row.preparedSize);
        // Held by pointer so the row can switch it on, and declared at row level so the
        // floating-point mode covers both the node and the reference scan until the row ends.
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;

        if (row.flushDenormals)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        const auto n = row.blockSize;
        auto host = makeHost (48000.0, row.preparedSize, 0.6f, 0.5f, row.mix);
        std::array<QRVSlidingMaximum, 2> reference;

        // Given the node's own window length and pushed once per block from the first block on,
        // the reference stays in step with the node; an extra or skipped push would shift every
        // later comparison.
        for (auto& window : reference)
            window.setLength ((size_t) host->compressorNode().getMeterWindowLength());

        const auto loud = sine (997.0, 1.5, 48000.0, 4 * n);
        const auto quiet = noise (n, 5, 1.0e-6f);

        // NaN and infinity come last: they may stay in the chain's state.
        for (int b = 0; b < 240; ++b)
        {
            std::vector<float> left ((size_t) n, 0.0f), right ((size_t) n, 0.0f);
            const auto last = (size_t) n - 1;

            // A cycle of six blocks: a loud sine against near silence, negative zeros with one
            // positive zero, a lone peak in the last sample, subnormals, then two silent blocks
            // from the default case. The loud slice moves on by one block per cycle and wraps
            // after four. With n = 1, last and last / 2 are both 0, so the indices stay valid.
            switch (b % 6)
            {
                case 0:
                    std::copy_n (loud.begin() + (b / 6 % 4) * n, n, left.begin());
                    right = quiet;
                    break;
                case 1:
                    std::fill (left.begin(), left.end(), -0.0f);
                    left[last / 2] = 0.0f;
                    break;
                case 2:
                    left = quiet;
                    right[last] = -0.25f;
                    break;
                case 3:
                    std::fill (right.begin(), right.end(), 1.0e-40f);
                    left[last] = -1.0e-40f;
                    break;
                default: break;
            }

            // From block 200 a NaN lands in blocks 200, 206 and so on up to 236; the infinity
            // below follows in 225, 231 and 237.
            if (b >= 200 && b % 6 == 2)
                left[last / 2] = nan;

            if (b >= 220 && b % 6 == 3)
                right[0] = -infinity;

            host->processBlock (left.data(), right.data(), n);

            float* outputs[] { left.data(), right.data() };
            const juce::String meterIds[] { MeterIds::OUTPUT_AMP_LEFT, MeterIds::OUTPUT_AMP_RIGHT };

            for (int c = 0; c < 2; ++c)
            {
                // The buffer refers to the processed samples without copying them, so getMagnitude
                // scans exactly what the node wrote.
                const juce::AudioBuffer<float> view (outputs + c, 1, n);
                const auto expected = reference[(size_t) c].push (view.getMagnitude (0, 0, n));
                ASSERT_EQ (bitsOf (host->node->getOutputValue (meterIds[c])), bitsOf (expected))
                    << "block " << b << " channel " << c;
            }
        }
    }
}

TEST (QRVTarvexCompressorNode, ParameterChangesRampWithoutClicks)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const auto length = (int) rate;
    // Rounded down to a block start: 24000 / 256 is 93 whole blocks, so 23808. The loop below
    // compares its block starts with this value and would never make the change if it fell inside
    // a block.
    const auto changeAt = (size_t) (length / 2 / blockSize * blockSize);

    // Returns the output of a 100 Hz sine while Depth, Tone and Mix jump half-way through;
    // with `jump` the transport restarts there too, which pushes the band settings at once.
    auto run = [&] (bool jump) {
        auto host = makeHost (rate, blockSize, 0.0f, 0.5f, 1.0f);
        auto left = sine (100.0, 0.25, rate, length), right = left;

        for (size_t start = 0; start < (size_t) length; start += blockSize)
        {
            if (start == changeAt)
            {
                // The parameters change before the transport call, so that the restart finds the
                // new values.
                host->setParameter (depth, 1.0f);
                host->setParameter (tone, 0.0f);
                host->setParameter (mix, 0.6f);

                if (jump)
                    host->node->playStateChanged (1);
            }

            // The last block is shorter: 187 full blocks cover 47872 samples, which leaves 128.
            host->processBlock (left.data() + start, right.data() + start, std::min (blockSize, length - (int) start));
        }

        return left;
    };

    // A click is a step well above the steepest step of the settled output before and after.
    const auto ramped = run (false);
    // Each stretch of 4800 samples spans ten cycles of the 100 Hz sine, so the steepest part of
    // the wave is included. Taking the larger of the two allows for the level differing before and
    // after the change.
    const auto settledStep = std::max (maxStep (ramped, changeAt - 4800, changeAt),
                                       maxStep (ramped, (size_t) length - 4800, (size_t) length));
    const auto bound = 1.5 * settledStep;

    EXPECT_LT (maxStep (ramped, changeAt, changeAt + 4800), bound);

    // The bound does catch a jump of the band settings.
    const auto jumped = run (true);
    // A control run: if the abrupt change stayed under the bound as well, the check on the ramped
    // output would prove nothing.
    EXPECT_GT (maxStep (jumped, changeAt, changeAt + 4800), bound);
}

TEST (QRVTarvexCompressorNode, DepthGlidesUnlessTheTransportStarts)
{
    auto host = makeHost (48000.0, 256, 0.5f, 0.5f, 1.0f);
    std::vector<float> left (256, 0.1f), right (256, 0.1f);
    // One block at the initial settings comes first, so a ramp seen later can only stem from the
    // Depth change.
    host->processBlock (left.data(), right.data(), 256);

    // A reference to the live compressor stage, so each later check sees its state after the
    // latest block.
    const auto& downward = host->compressorNode().getCompressor().getMultiband().getBand (0).compressor.getDownward();
    EXPECT_FALSE (downward.isThresholdRamping());

    host->setParameter (depth, 0.9f);
    host->processBlock (left.data(), right.data(), 256);
    EXPECT_TRUE (downward.isThresholdRamping());

    host->setParameter (depth, 0.1f);
    host->node->playStateChanged (1);
    host->processBlock (left.data(), right.data(), 256);
    EXPECT_FALSE (downward.isThresholdRamping());
    // With Depth at 0.1 this comes to -36 - 6 + 1.2 = -40.8 dB. The target confirms that the
    // restart took the new Depth rather than merely stopping the glide towards the old one.
    EXPECT_FLOAT_EQ (downward.getTargetThreshold(), -36.0f - 6.0f + 12.0f * 0.1f);
}

// The load runs beside a block that may still be under way, so it leaves the smoothers (the
// blocks' own) to the next block, which re-times and snaps them before it advances them.
TEST (QRVTarvexCompressorNode, StateLoadRetimesTheParametersInTheNextBlockAndRepeatsFirstPrepare)
{
    auto host = makeHost (44100.0, 512, 0.5f, 0.5f, 1.0f);
    auto& node = host->compressorNode();
    EXPECT_TRUE (node.firstPrepareDone.load());

    // Only the host's reported block size changes, from 512 to 256, with no prepare, so the node
    // can learn of it only through the state load.
    host->getHost().setRateAndBufferSizeDetails (44100.0, 256);
    host->setParameter (depth, 0.2f);
    node.stateLoadFinished (true);
    EXPECT_FALSE (node.firstPrepareDone.load());

    std::vector<float> left (1, 0.1f), right (1, 0.1f);
    host->processBlock (left.data(), right.data(), 1);
    EXPECT_EQ (node.parameterHandler->readValue (depth), 0.2f); // snapped, not one step of 511 on

    host->setParameter (depth, 1.0f);
    // At a block size of 256 the ramp takes 255 samples: after 254 the value is still short of 1,
    // and one more reaches it. The earlier timing for 512 would leave it well short at this point.
    EXPECT_LT (node.parameterHandler->advanceValue (depth, 254), 1.0f);
    EXPECT_EQ (node.parameterHandler->advanceValue (depth, 1), 1.0f);
}

TEST (QRVTarvexCompressorNode, ProcessBlockAllocatesNothing)
{
    for (auto blockSize : { 512, 64, 7 })
    {
        auto host = makeHost (96000.0, blockSize, 0.5f, 0.5f, 0.7f);
        auto left = noise (blockSize, 9), right = noise (blockSize, 10);
        float value = 0.0f;

        for (int i = 0; i < 200; ++i)
        {
            if (i % 10 == 0)
            {
                // Flips between 0.9 and 0.1, starting with 0.9, so each change gives the
                // parameters a new target and the following blocks run with ramps under way.
                value = value > 0.5f ? 0.1f : 0.9f;

                for (int p = 0; p < 3; ++p)
                    host->setParameter (p, value);

                // Reached at blocks 0, 50, 100 and 150, passing 1 at 0 and 100 and 0 at the other
                // two, so both transport calls are followed by a counted block.
                if (i % 50 == 0)
                    host->node->playStateChanged (i % 100 == 0 ? 1 : 0);

                host->node->reset();
            }

            // Created after the parameter changes, the transport call and the reset, so only
            // allocations inside processBlock count.
            const AllocationCounter::ScopedCount count;
            // Two blocks out of three are half length, 3 samples for the size of 7, so blocks
            // shorter than the prepared size are covered too.
            host->processBlock (left.data(), right.data(), i % 3 == 0 ? blockSize : blockSize / 2);
            ASSERT_EQ (count.getCount(), 0u) << "block " << i << " of " << blockSize;
        }
    }
}
