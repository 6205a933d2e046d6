/*
 * Tests how Depth and Tone become the settings of four bands, and how the whole chain behaves on
 * audio. The fixture tests read the mapped targets of each band and compare them with worked
 * numbers or with the mapping written out again in double precision. The chain tests compare two
 * runs with each other: across sample rates, block lengths, non-finite input and repeated values.
 * The chain has to be prepared first; after that, setDepthAndTone comes before process for each
 * block. Band templates are the starting values of the mapping, and a changed one shows in the
 * bands after the next setDepthAndTone.
 */
#include "product/dsp/QRVTarvexCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    struct QRVTarvexCompressorTest : public ::testing::Test
    {
        // Runs before each test with a new compressor, so a template changed in one test does not
        // reach the next.
        void SetUp() override { compressor.prepare (44100.0f, 512.0f); }

        // These are the values the mapping asked for, which may be ahead of what a gliding band
        // compressor currently uses.
        const QRVBandSettings& band (int b) const { return compressor.getMultiband().getBand (b).targetSettings; }

        // Applies the values at once, so the targets can be read without processing any audio.
        void map (float depth, float tone) { compressor.setDepthAndTone (depth, tone, true); }

        QRVTarvexCompressor compressor;
    };

    // Each band's template values, time scale and centre with the product's crossovers.
    constexpr float templateThreshold[] = { -36.0f, -34.0f, -32.0f, -30.0f };
    constexpr float templateKnee[] = { 4.5f, 6.0f, 4.5f, 3.0f };
    constexpr float templateGain[] = { 15.0f, 13.5f, 13.5f, 15.0f };
    // Multiplies both attack and release, so low bands react more slowly than high ones.
    constexpr float timeScale[] = { 1.98749f, 1.37406f, 0.952127f, 0.808146f };
    // Positions on a logarithmic scale where 20 Hz is 0 and 20 kHz is 1. The crossover at 120 Hz
    // lies at log10(6) / 3 = 0.259384, so band 0 is that wide and centred on half of it. Band 3
    // starts at 0.719454 (2880 Hz) and reaches up to 1.
    constexpr float centre[] = { 0.129692f, 0.359727f, 0.589762f, 0.859727f };
    constexpr float width[] = { 0.259384f, 0.200687f, 0.259384f, 0.280546f };
    // The downward ratios at depth 0 and at depth 1. The end is 64 times the start in each band,
    // as in 1.8125 * 64 = 116.
    constexpr float downwardStart[] = { 2.0f, 1.90625f, 1.8125f, 1.90625f };
    constexpr float downwardEnd[] = { 128.0f, 122.0f, 116.0f, 122.0f };

    void expectClose (float actual, double expected, const char* what, int b)
    {
        // An absolute part for values near zero plus a relative part, since the expected constants
        // carry about six digits. For -36 the limit is 0.00074.
        EXPECT_NEAR (actual, expected, 2.0e-5 + 2.0e-5 * std::abs (expected)) << what << " of band " << b;
    }
}

TEST_F (QRVTarvexCompressorTest, PrepareLaysOutFourBandsAtTheProductCrossovers)
{
    EXPECT_EQ (compressor.getMultiband().getNumBands(), 4);
    EXPECT_EQ (compressor.getMultiband().getBank().getNumBands(), 4);
    // Nothing is left pending: prepare has already taken the layout up.
    EXPECT_FALSE (compressor.getMultiband().isLayoutChanged());

    // All six slots have an upper frequency although four bands run. The last one is half the
    // 44100 Hz sample rate.
    const float expectedUpper[] = { 120.0f, 480.0f, 2880.0f, 10000.0f, 20000.0f, 22050.0f };

    for (int b = 0; b < 6; ++b)
        EXPECT_EQ (compressor.getMultiband().getBand (b).upperFrequency, expectedUpper[b]) << b;

    for (int b = 0; b < 4; ++b)
    {
        expectClose (compressor.getMultiband().getBand (b).centre, centre[b], "centre", b);
        expectClose (compressor.getMultiband().getBand (b).width, width[b], "width", b);
        expectClose (compressor.getMultiband().getBand (b).timeScale, timeScale[b], "time scale", b);
    }

    // Four bands need three crossovers. They must sit on their cutoffs right away; a glide here
    // would sweep the split at the start of playback.
    for (int i = 0; i < 3; ++i)
    {
        const auto& crossover = compressor.getMultiband().getBank().getCrossover (i);
        EXPECT_EQ (crossover.lowPass.getCurrentCutoff(), expectedUpper[i]);
        EXPECT_FALSE (crossover.lowPass.isCutoffGliding());
    }
}

TEST_F (QRVTarvexCompressorTest, MiddleDepthAndToneWorkedExample)
{
    // There is no map call: prepare alone leaves the chain at depth 0.5 and tone 0.5. The downward
    // threshold is then -36 - 6 + 6 = -36 dB and the upward one -36 - 30 + 18 = -48 dB.
    const auto& b0 = band (0);
    expectClose (b0.downwardThreshold, -36.0, "downward threshold", 0);
    // At depth 0.5 the downward ratio has covered one ninth of its way, 2 + 126 / 9 = 16, and the
    // upward ratio one fifth, 1 + 15 / 5 = 4.
    expectClose (b0.downwardRatio, 16.0, "downward ratio", 0);
    expectClose (b0.upwardThreshold, -48.0, "upward threshold", 0);
    expectClose (b0.upwardRatio, 4.0, "upward ratio", 0);
    // 12 + (2.25 - 12) * 0.5 = 7.125, where 2.25 is half the template's knee.
    expectClose (b0.kneeWidth, 7.125, "knee", 0);
    expectClose (b0.upwardRange, 36.0, "range", 0);
    expectClose (b0.stereoLink, 0.5, "link", 0);
    expectClose (b0.gainDb, 15.0, "gain", 0);
    expectClose (b0.attack, 0.00372654, "attack", 0);
    expectClose (b0.release, 0.161483, "release", 0);

    const auto& b3 = band (3);
    expectClose (b3.downwardThreshold, -30.0, "downward threshold", 3);
    expectClose (b3.downwardRatio, 15.25, "downward ratio", 3);
    expectClose (b3.upwardThreshold, -42.0, "upward threshold", 3);
    expectClose (b3.kneeWidth, 6.75, "knee", 3);
    expectClose (b3.gainDb, 15.0, "gain", 3);
    expectClose (b3.attack, 0.00151527, "attack", 3);
    expectClose (b3.release, 0.0656618, "release", 3);

    // The band compressors got these settings at once, with no glide.
    const auto& dual = compressor.getMultiband().getBand (0).compressor;
    EXPECT_EQ (dual.getSettings().downwardRatio, b0.downwardRatio);
    EXPECT_FALSE (dual.getDownward().isThresholdRamping());
    EXPECT_EQ (dual.getDownward().getTargetThreshold(), b0.downwardThreshold);
    // The compressor keeps half the knee width, here 3.5625 dB.
    EXPECT_EQ (dual.getUpward().getTargetKneeHalfWidth(), b0.kneeWidth * 0.5f);
}

TEST_F (QRVTarvexCompressorTest, DepthExtremes)
{
    map (0.0f, 0.5f);
    // The template gains less 1.5 dB. This trim fades out towards depth 0.5 and is zero from there
    // on.
    const float gains0[] = { 13.5f, 12.0f, 12.0f, 13.5f };

    for (int b = 0; b < 4; ++b)
    {
        expectClose (band (b).downwardRatio, downwardStart[b], "downward ratio", b);
        // A ratio of 1 leaves quiet signals as they are, so depth 0 has no upward compression.
        expectClose (band (b).upwardRatio, 1.0, "upward ratio", b);
        expectClose (band (b).kneeWidth, 24.0, "knee", b);
        expectClose (band (b).stereoLink, 1.0, "link", b);
        expectClose (band (b).upwardRange, 24.0, "range", b);
        expectClose (band (b).gainDb, gains0[b], "gain", b);
    }

    map (1.0f, 0.5f);
    // Both thresholds meet at full depth. For band 0 that is -36 - 30 + 36 and -36 - 6 + 12, each
    // -30 dB.
    const float thresholds1[] = { -30.0f, -28.0f, -26.0f, -24.0f };
    const float knees1[] = { 2.25f, 3.0f, 2.25f, 1.5f };

    for (int b = 0; b < 4; ++b)
    {
        // Compared exactly, because the factor 1 - depth * depth is exactly zero here.
        EXPECT_EQ (band (b).attack, 0.0f) << b;
        expectClose (band (b).upwardThreshold, thresholds1[b], "upward threshold", b);
        expectClose (band (b).downwardThreshold, thresholds1[b], "downward threshold", b);
        expectClose (band (b).downwardRatio, downwardEnd[b], "downward ratio", b);
        expectClose (band (b).upwardRatio, 16.0, "upward ratio", b);
        expectClose (band (b).kneeWidth, knees1[b], "knee", b);
        expectClose (band (b).stereoLink, 0.0, "link", b);
        expectClose (band (b).upwardRange, 48.0, "range", b);
    }
}

TEST_F (QRVTarvexCompressorTest, ToneTiltsTheDownwardThresholdsAndTrimsTheGain)
{
    // The tilt times (10 * centre - 5), for tone 0. Band 0 gets -6.0206 * (1.29692 - 5) = 22.2948
    // dB, so low bands start compressing later and the top band earlier.
    const float offsets[] = { 22.2948f, 8.44527f, -5.40423f, -21.6577f };

    map (0.5f, 0.0f);
    expectClose (compressor.getMultiband().getTilt(), -6.0206, "tilt", 0);

    for (int b = 0; b < 4; ++b)
    {
        expectClose (compressor.getMultiband().getBand (b).thresholdTilt, offsets[b], "tilt offset", b);
        expectClose (band (b).downwardThreshold, templateThreshold[b] + offsets[b], "downward threshold", b);
        // Tone moves the downward threshold alone; the upward one depends on depth, -30 + 18 = -12
        // dB at the middle.
        expectClose (band (b).upwardThreshold, templateThreshold[b] - 12.0f, "upward threshold", b);
        expectClose (band (b).gainDb, templateGain[b], "gain", b);
    }

    map (0.5f, 1.0f);

    for (int b = 0; b < 4; ++b)
    {
        expectClose (compressor.getMultiband().getBand (b).thresholdTilt, -offsets[b], "tilt offset", b);
        // A positive tilt lowers the gain by its square root, and the square root of 6.0206 is
        // 2.4537. At tone 0 the tilt is negative and the gain stays at the template's.
        expectClose (band (b).gainDb, templateGain[b] - 2.4537, "gain", b);
    }

    map (0.5f, 0.75f);
    // Halfway up, the tilt is a quarter of the full one, since the distance from the middle is
    // squared: 6.0206 * 0.5 * 0.5.
    expectClose (compressor.getMultiband().getTilt(), 1.50515, "tilt", 0);
}

TEST_F (QRVTarvexCompressorTest, OutOfRangeDepthAndToneAreLimited)
{
    map (0.0f, 0.0f);
    // A copy on purpose: band() returns a reference, and the next map call overwrites what it
    // refers to.
    const auto low = band (2);
    map (-1.0f, -3.0f);
    EXPECT_EQ (band (2).downwardThreshold, low.downwardThreshold);
    EXPECT_EQ (band (2).downwardRatio, low.downwardRatio);

    map (1.0f, 1.0f);
    const auto high = band (2);
    map (2.0f, 5.0f);
    EXPECT_EQ (band (2).downwardThreshold, high.downwardThreshold);
    EXPECT_EQ (band (2).gainDb, high.gainDb);
}

TEST_F (QRVTarvexCompressorTest, EveryBandFollowsTheMappingAcrossADepthAndToneGrid)
{
    // Steps of 0.125 are exact in binary, so the grid has nine values per axis and includes both 0
    // and 1.
    for (float d = 0.0f; d <= 1.0001f; d += 0.125f)
    {
        for (float t = 0.0f; t <= 1.0001f; t += 0.125f)
        {
            map (d, t);

            // Tone 0..1 becomes -1..1, and squaring with the sign kept makes the tilt gentle
            // around the middle.
            const auto q = 2.0 * t - 1.0;
            const auto tilt = 6.0206003 * (q < 0.0 ? -q * q : q * q);
            const auto toneTrim = tilt > 0.0 ? -std::sqrt (tilt) : 0.0;
            // At depth 0.25 this gives 1.5 * 0.25 - 1.5 = -1.125 dB; from 0.5 on it is zero,
            // without a jump.
            const auto depthTrim = d < 0.5f ? 1.5 * std::pow (2.0 * d, 2.0) - 1.5 : 0.0;

            for (int b = 0; b < 4; ++b)
            {
                SCOPED_TRACE (testing::Message() << "depth " << d << " tone " << t);
                const auto& s = band (b);
                const double U = timeScale[b];

                expectClose (s.attack, 0.0025 * (1.0 - d * d) * U, "attack", b);
                expectClose (s.release, (0.1 - 0.075 * d * d) * U, "release", b);
                expectClose (s.upwardThreshold, templateThreshold[b] - 30.0 + 36.0 * d, "upward threshold", b);
                expectClose (s.upwardRatio, 1.0 + 15.0 * std::pow (d, 1.0 / 0.43067655), "upward ratio", b);
                expectClose (s.downwardThreshold,
                             templateThreshold[b] - 6.0 + 12.0 * d + tilt * (10.0 * centre[b] - 5.0),
                             "downward threshold",
                             b);
                expectClose (s.downwardRatio,
                             downwardStart[b] + (downwardEnd[b] - downwardStart[b]) * std::pow (d, 1.0 / 0.31546488),
                             "downward ratio",
                             b);
                // Blends from 24 dB to half the template knee while the starting value itself
                // shrinks, so the curve is quadratic. Band 1 at depth 0.25 gives 18 + (3 - 18) *
                // 0.25 = 14.25 dB.
                expectClose (s.kneeWidth, (24.0 - 24.0 * d) + (templateKnee[b] / 2.0 - 24.0 + 24.0 * d) * d, "knee", b);
                expectClose (s.stereoLink, 1.0 - d, "link", b);
                expectClose (s.gainDb, templateGain[b] + depthTrim + toneTrim, "gain", b);
                expectClose (s.upwardRange, 24.0 + 24.0 * d, "range", b);
                EXPECT_FALSE (s.bypassed || s.soloed);

                // The targets must also have arrived in the band's compressor, since map applies
                // them at once.
                const auto& applied = compressor.getMultiband().getBand (b).compressor.getSettings();
                EXPECT_EQ (applied.downwardThreshold, s.downwardThreshold);
                EXPECT_EQ (applied.attack, s.attack);
            }
        }
    }
}

TEST_F (QRVTarvexCompressorTest, PerBlockChangesGlideAndUnchangedValuesDoNot)
{
    map (0.3f, 0.6f);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // One block is run first, so the checks below speak of a chain already in use.
    compressor.process (buffer);

    compressor.setDepthAndTone (0.3f, 0.6f, false);

    // Includes the two slots beyond the four active bands; handing over the same values must not
    // start a ramp there either.
    for (int b = 0; b < 6; ++b)
        EXPECT_FALSE (compressor.getMultiband().getBand (b).compressor.getDownward().isThresholdRamping());

    // Depth alone moves, which changes thresholds and ratios but no crossover frequency, so the
    // filters have no reason to recalculate.
    compressor.setDepthAndTone (0.8f, 0.6f, false);
    const auto& downward = compressor.getMultiband().getBand (1).compressor.getDownward();
    EXPECT_TRUE (downward.isThresholdRamping());
    EXPECT_TRUE (downward.isRatioRamping());
    EXPECT_FALSE (compressor.getMultiband().getBank().getCrossover (0).highPass.needsCoefficientUpdate());
}

TEST_F (QRVTarvexCompressorTest, SoloSilencesTheOtherBandsAndBypassKeepsUnityGain)
{
    // Templates are copied out, edited and set back; the following map call then works out the
    // bands from them.
    auto soloed = compressor.getBandTemplate (1), bypassed = compressor.getBandTemplate (2);
    soloed.soloed = true;
    bypassed.bypassed = true;
    compressor.setBandTemplate (1, soloed);
    compressor.setBandTemplate (2, bypassed);
    map (0.5f, 0.5f);

    EXPECT_TRUE (compressor.getMultiband().isAnySoloed());
    EXPECT_FALSE (band (1).bypassed);
    // Band 1 keeps its template gain, because neither trim applies at depth 0.5 and tone 0.5.
    EXPECT_EQ (band (1).gainDb, 13.5f);

    // While a band is soloed, the others are bypassed and turned down to the silent gain. Band 2
    // is silenced as well, although its own bypass alone would let it through.
    for (int b : { 0, 2, 3 })
    {
        EXPECT_TRUE (band (b).bypassed) << b;
        EXPECT_EQ (band (b).gainDb, -72.0f) << b;
    }

    soloed.soloed = false;
    compressor.setBandTemplate (1, soloed);
    map (0.5f, 0.5f);
    EXPECT_FALSE (compressor.getMultiband().isAnySoloed());
    // Band 2's bypass is still in its template. Without a solo it means unity gain, not silence,
    // and not the template's 13.5 dB.
    EXPECT_EQ (band (2).gainDb, 0.0f);
    EXPECT_FALSE (band (0).bypassed);
}

namespace
{
    /** Runs `seconds` of a sine through a prepared chain in blocks of blockSize and returns the
        RMS of the left channel over the last 100 ms. */
    double steadyRms (QRVTarvexCompressor& chain,
                      float rate,
                      int blockSize,
                      float frequency,
                      float amplitude,
                      float seconds)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto total = (int) (rate * seconds);
        const auto tail = (int) (rate * 0.1f);
        double sumSquares = 0.0;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = std::min (blockSize, total - start);
            // The last block can be shorter: 48000 samples make 93 blocks of 512 and one of 384.
            // The final argument keeps the existing allocation.
            buffer.setSize (2, n, false, false, true);

            for (int i = 0; i < n; ++i)
            {
                // The phase comes from the absolute sample position, in double precision, so the
                // tone runs on without a break between blocks.
                const auto x =
                    amplitude
                    * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (start + i) / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            chain.setDepthAndTone (0.5f, 0.5f, false);
            chain.process (buffer);

            // The last 100 ms hold whole cycles for the frequencies used here, 8 at 80 Hz for
            // example, so the RMS does not depend on the phase.
            for (int i = 0; i < n; ++i)
                if (start + i >= total - tail)
                    sumSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }

        return std::sqrt (sumSquares / tail);
    }
}

TEST (QRVTarvexCompressorChain, SoundsTheSameAtEverySampleRate)
{
    // One tone each inside band 0, band 2 and band 3, given crossovers at 120, 480 and 2880 Hz.
    for (float frequency : { 80.0f, 1000.0f, 6000.0f })
    {
        QRVTarvexCompressor reference;
        reference.prepare (48000.0f, 512.0f);
        const auto expected = steadyRms (reference, 48000.0f, 512, frequency, 0.1f, 1.0f);

        for (float rate : { 44100.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f })
        {
            QRVTarvexCompressor chain;
            chain.prepare (rate, 512.0f);
            const auto rms = steadyRms (chain, rate, 512, frequency, 0.1f, 1.0f);
            // 0.1 dB allows a level difference of a little over one percent.
            EXPECT_NEAR (20.0 * std::log10 (rms / expected), 0.0, 0.1) << frequency << " Hz at " << rate;
        }
    }
}

TEST (QRVTarvexCompressorChain, BlocksOfAnyLengthUpToThePreparedSizeGiveTheSameResult)
{
    QRVTarvexCompressor whole, pieces;
    whole.prepare (48000.0f, 512.0f);
    pieces.prepare (48000.0f, 512.0f);

    const auto a = steadyRms (whole, 48000.0f, 512, 300.0f, 0.3f, 0.5f);

    // Odd piece sizes, including empty blocks, cover the same signal.
    juce::AudioBuffer<float> buffer (2, 512);
    // One round of these sizes covers 1098 samples. An empty block leaves the position where it
    // is, but settings and process are still called for it.
    const int sizes[] = { 0, 1, 7, 512, 0, 511, 64, 3 };
    // Half a second at 48 kHz, the same length steadyRms was given, so both measure the same last
    // 4800 samples.
    const auto total = 24000;
    double sumSquares = 0.0;
    int start = 0;

    for (int k = 0; start < total; ++k)
    {
        const auto n = std::min (sizes[k % 8], total - start);
        buffer.setSize (2, n, false, false, true);

        for (int i = 0; i < n; ++i)
        {
            const auto x =
                0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 300.0 * (start + i) / 48000.0);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        pieces.setDepthAndTone (0.5f, 0.5f, false);
        pieces.process (buffer);

        for (int i = 0; i < n; ++i)
            if (start + i >= total - 4800)
                sumSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);

        start += n;
    }

    EXPECT_NEAR (std::sqrt (sumSquares / 4800), a, 1.0e-4 * a);
}

TEST (QRVTarvexCompressorChain, NonFiniteSamplesAndSettingsNeverPoisonTheChain)
{
    // The twin gets 0 wherever the chain gets a bad sample. Equal output therefore means that a
    // non-finite sample counts as silence and leaves no trace in filters or followers.
    QRVTarvexCompressor chain, twin;
    chain.prepare (96000.0f, 256.0f);
    twin.prepare (96000.0f, 256.0f);

    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, 256), twinBuffer (2, 256);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (int block = 0; block < 200; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 256; ++i)
            {
                // Drawn before the bad-sample decision, so both buffers share the same noise. Bad
                // samples stop after block 99; the second half shows that nothing lingers.
                const auto x = 0.8f * (2.0f * random.nextFloat() - 1.0f);
                const auto isBad = block < 100 && random.nextInt (50) == 0;
                buffer.setSample (ch, i, isBad ? bad[random.nextInt (3)] : x);
                twinBuffer.setSample (ch, i, isBad ? 0.0f : x);
            }
        }

        // Moves between 0.1 and 0.9 from block to block, so bad input also arrives during glides.
        const auto depth = 0.5f + 0.4f * std::sin (0.05f * (float) block);

        if (block % 7 == 3)
            chain.setDepthAndTone (std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   false);
        else
            chain.setDepthAndTone (depth, 0.3f, false);

        // Non-finite settings must leave the last good ones in force, so the twin repeats the
        // depth of the block before. In block 3 that is 0.5 + 0.4 * sin(0.1), about 0.54. Infinity
        // for Tone is likewise not limited to 1 but leaves 0.3 standing.
        twin.setDepthAndTone (block % 7 == 3 ? 0.5f + 0.4f * std::sin (0.05f * (float) (block - 1)) : depth,
                              0.3f,
                              false);

        chain.process (buffer);
        twin.process (twinBuffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), twinBuffer.getSample (ch, i)) << block << " " << ch << " " << i;
    }
}

TEST (QRVTarvexCompressorChain, HandingTheSameDepthAndToneAgainChangesNothing)
{
    // `mapped` runs the whole mapping every block (re-setting a template, to the same value, makes
    // it do so); `chain` skips it while Depth and Tone repeat. Depth jumps twice, so repeats also
    // arrive while the band settings and crossovers glide.
    QRVTarvexCompressor chain, mapped;
    chain.prepare (48000.0f, 128.0f);
    mapped.prepare (48000.0f, 128.0f);

    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, 128), mappedBuffer (2, 128);

    for (int block = 0; block < 120; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        mappedBuffer.makeCopyOf (buffer);
        // The first blocks repeat the 0.5 and 0.5 that prepare left, so the chain can skip the
        // mapping from the start. The changes at blocks 40, 60 and 80 each begin a new stretch of
        // repeats.
        const auto depth = block < 40 ? 0.5f : (block < 80 ? 0.2f : 0.9f);
        const auto tone = block < 60 ? 0.5f : 0.8f;

        // Has to come before the mapped chain's setDepthAndTone, which otherwise would see
        // repeated values and skip too.
        mapped.setBandTemplate (0, mapped.getBandTemplate (0));
        mapped.setDepthAndTone (depth, tone, false);
        chain.setDepthAndTone (depth, tone, false);

        chain.process (buffer);
        mapped.process (mappedBuffer);

        // Compared exactly: skipping must not restart, shorten or stretch a glide that is under
        // way.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), mappedBuffer.getSample (ch, i)) << block << " " << ch << " " << i;
    }
}
