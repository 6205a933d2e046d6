/*
 * Tests the stereo filter that designs its own coefficients while it runs. Setting a type and
 * cutoff only marks a design as pending; it is made when the next sample is processed or when
 * updateCoefficients is called, and a glide makes a new one for each sample until the target is
 * reached. The tests therefore prepare, set, process at least one sample where a design is needed,
 * and then look at coefficients, state or output. The later tests compare whole signals: against
 * an allpass, a twin filter, a sample-by-sample path and a filter that takes over another's state.
 */
#include "dsp/QRVIIRMultiFilter.h"

#include "tests/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace
{
    using Fourth = QRVIIRMultiFilter<1, QRVIIRFilter>;
    using Second = QRVIIRMultiFilter<0, QRVIIRFilter>;

    /** A filter whose stereo spread can be set: nothing in the product sets it, the designer
        still honours it. */
    struct SpreadFilter : Second
    {
        // The final true applies the spread at once, so the next design uses its whole value.
        void setSpread (float spread) { setSmoothedParameter (spreadIndex, spread, true); }
    };

    QRVIIRCoefficients designed (QRVIIRFilterType type, double fs, double f)
    {
        QRVIIRCoefficients c;
        // Q is widened from float because the filter holds it as a float. The double literal
        // 0.70710677 is a slightly different number and would give a slightly different set.
        makeIIRCoefficients (c, type, fs, f, (double) 0.70710677f, 1.0);
        return c;
    }

    template <typename Filter>
    void runOne (Filter& filter, float inLeft = 0.25f, float inRight = -0.25f)
    {
        // The samples are parameters taken by value, so processing in place overwrites these
        // copies. One sample is enough to trigger a pending design.
        filter.process (&inLeft, &inRight, 1);
    }

    /** Prepares each filter and sets it to a settled lowpass at f Hz. */
    void prepareLowPasses (std::initializer_list<Fourth*> filters, float rate, float blockSize, float f)
    {
        for (auto* filter : filters)
        {
            filter->prepare (rate, blockSize);
            filter->setTypeAndCutoff (QRVIIRFilterType::lowPass, f, true);
        }
    }
}

TEST (QRVIIRMultiFilter, PrepareStandsAtLowpassTwentyTwoKilohertzDesignedAtTheFirstSample)
{
    Fourth filter;
    filter.prepare (44100.0f, 512.0f);

    EXPECT_EQ (filter.getType(), QRVIIRFilterType::lowPass);
    EXPECT_TRUE (filter.needsCoefficientUpdate());
    EXPECT_FLOAT_EQ (filter.getMaxCutoff(), 44100.0f * 0.5f * 0.995f);
    // The target keeps the requested 22000 Hz although the limit is 44100 * 0.5 * 0.995 = 21939.75
    // Hz; the limit is applied when designing, as the last check shows.
    EXPECT_EQ (filter.getTargetCutoff(), 22000.0f);
    EXPECT_EQ (filter.getTargetQ(), 0.70710677f);

    runOne (filter);
    EXPECT_FALSE (filter.needsCoefficientUpdate());
    EXPECT_TRUE (
        DspTestHelpers::sameSet (filter.getCoefficients (0),
                                 designed (QRVIIRFilterType::lowPass, 44100.0, (double) filter.getMaxCutoff())));
}

TEST (QRVIIRMultiFilter, CutoffsAreLimitedWhenSetAndWhenDesigned)
{
    Second filter;
    filter.prepare (44100.0f, 512.0f);

    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 0.5f, true);
    // There are two lower limits: the target is raised to 1 Hz when set, while the design goes no
    // lower than 2.5 Hz.
    EXPECT_EQ (filter.getTargetCutoff(), 1.0f);
    runOne (filter);
    EXPECT_TRUE (
        DspTestHelpers::sameSet (filter.getCoefficients (0), designed (QRVIIRFilterType::allPass, 44100.0, 2.5)));

    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 30000.0f, true);
    // At the top the target stops at half the rate, 22050 Hz, and the design at 0.995 of that. The
    // expected value is computed in float to round as the filter does.
    EXPECT_EQ (filter.getTargetCutoff(), 22050.0f);
    runOne (filter);
    EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (0),
                                          designed (QRVIIRFilterType::allPass, 44100.0, (double) (22050.0f * 0.995f))));
}

TEST (QRVIIRMultiFilter, CutoffGlideTakesTheRampWithAConstantRatioAndRedesignsEverySample)
{
    Second filter;
    filter.prepare (44100.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 1000.0f, true);
    // Settles at 1000 Hz, so the glide below starts from a known cutoff.
    runOne (filter);

    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 2000.0f, false);
    EXPECT_TRUE (filter.needsCoefficientUpdate());

    // Each of the 255 steps multiplies the cutoff by the same factor, about 1.00272. From 1000 Hz
    // that gives about 1149 Hz after 51 samples and 2000 Hz after 255.
    const auto ratio = std::pow (2.0, 1.0 / 255.0);
    double previousCutoff = 1000.0;
    auto previousSet = filter.getCoefficients (0);

    for (int i = 1; i <= 255; ++i)
    {
        runOne (filter);
        const double cutoff = filter.getCurrentCutoff();
        EXPECT_NEAR (cutoff / previousCutoff, ratio, 1.0e-5) << i;
        EXPECT_FALSE (DspTestHelpers::sameSet (filter.getCoefficients (0), previousSet)) << i;
        EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (0),
                                              designed (QRVIIRFilterType::lowPass, 44100.0, (double) (float) cutoff)))
            << i;
        // The update stays pending up to the last step and is cleared by it.
        EXPECT_EQ (filter.needsCoefficientUpdate(), i < 255) << i;
        previousCutoff = cutoff;
        previousSet = filter.getCoefficients (0);
    }

    // The comparison is exact: the glide must land on the target itself, not on a product of 255
    // rounded steps.
    EXPECT_EQ (filter.getCurrentCutoff(), 2000.0f);
}

TEST (QRVIIRMultiFilter, RepeatingTheSameSettingsDesignsNothing)
{
    Fourth filter;
    filter.prepare (48000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::highPass, 480.0f, true);
    runOne (filter);

    // Neither a glide nor a jump to the present settings may leave a design pending, so repeating
    // them before each block costs none.
    filter.setTypeAndCutoff (QRVIIRFilterType::highPass, 480.0f, false);
    EXPECT_FALSE (filter.needsCoefficientUpdate());
    filter.setTypeAndCutoff (QRVIIRFilterType::highPass, 480.0f, true);
    EXPECT_FALSE (filter.needsCoefficientUpdate());
}

TEST (QRVIIRMultiFilter, DesignCountMovesOnWithEveryDesignAndPrepareOnly)
{
    // Owners keep the coefficients packed while this count stands still: it must move on with
    // every design and with prepare, and must not move while the design is settled.
    Second filter;
    filter.prepare (48000.0f, 512.0f);
    const auto prepared = filter.getDesignCount();
    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 480.0f, true);
    runOne (filter);
    const auto settled = filter.getDesignCount();
    EXPECT_NE (settled, prepared);

    float left[64] {}, right[64] {};
    filter.process (left, right, 64);
    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 480.0f, true);
    filter.process (left, right, 64);
    EXPECT_EQ (filter.getDesignCount(), settled);

    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 960.0f, false);
    // Read after the new target is set, so the loop sees just the changes made by processing
    // samples.
    auto last = filter.getDesignCount();

    for (int i = 0; i < 8; ++i)
    {
        runOne (filter);
        EXPECT_NE (filter.getDesignCount(), last) << "gliding, sample " << i;
        last = filter.getDesignCount();
    }

    // A new rate makes coefficients kept elsewhere stale before anything is designed again, so
    // prepare itself has to move the count.
    filter.prepare (96000.0f, 512.0f);
    EXPECT_NE (filter.getDesignCount(), last);
}

TEST (QRVIIRMultiFilter, ImmediateChangeIsDesignedAtTheNextSampleWithoutGlide)
{
    Second filter;
    filter.prepare (48000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 500.0f, true);
    runOne (filter);

    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 5000.0f, true);
    EXPECT_TRUE (filter.needsCoefficientUpdate());
    runOne (filter);
    EXPECT_TRUE (
        DspTestHelpers::sameSet (filter.getCoefficients (0), designed (QRVIIRFilterType::lowPass, 48000.0, 5000.0)));
    EXPECT_FALSE (filter.needsCoefficientUpdate());
}

TEST (QRVIIRMultiFilter, ChangingTheOrderClearsTheStateAndKeepingItDoesNot)
{
    Fourth filter;
    filter.prepare (48000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 1000.0f, true);

    for (int i = 0; i < 10; ++i)
        runOne (filter, 0.9f, 0.9f);

    // Lowpass and highpass have the same order, so the state is kept. With zero input, a non-zero
    // s1 can come only from the samples before the change.
    filter.setTypeAndCutoff (QRVIIRFilterType::highPass, 1000.0f, true);
    runOne (filter, 0.0f, 0.0f);
    EXPECT_NE (filter.getSection (0).s1, 0.0); // state carried into the highpass

    filter.setTypeAndCutoff (QRVIIRFilterType::firstOrderLowPass, 1000.0f, true);
    // Designs without processing a sample, so the state read below is what the change from order 2
    // to 1 left behind.
    filter.updateCoefficients();

    for (int i = 0; i < 4; ++i)
    {
        const auto& section = filter.getSection (i);
        EXPECT_EQ (section.s1, 0.0);
        EXPECT_EQ (section.s2, 0.0);
        EXPECT_EQ (section.order, 1);
    }
}

TEST (QRVIIRMultiFilter, WithoutSpreadBothChannelsShareOneDesign)
{
    SpreadFilter filter;
    filter.prepare (96000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::allPass, 2880.0f, true);
    runOne (filter);
    EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (0), filter.getCoefficients (1)));

    // A spread moves the two channels' cutoffs apart.
    filter.setSpread (0.5f);
    filter.updateCoefficients();
    // With a spread of 0.5 the first channel is designed at 2880 * 0.75 = 2160 Hz and the second
    // at 2880 * 2 = 5760 Hz.
    EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (0),
                                          designed (QRVIIRFilterType::allPass, 96000.0, 2880.0 * 0.75)));
    EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (1),
                                          designed (QRVIIRFilterType::allPass, 96000.0, 2880.0 * 2.0)));
}

TEST (QRVIIRMultiFilter, UnknownTypeKeepsThePreviousResponse)
{
    Second filter;
    filter.prepare (48000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::highPass, 700.0f, true);
    runOne (filter);
    const auto before = filter.getCoefficients (0);

    for (int type : { 12, -1 })
    {
        // The new cutoff comes with the unknown type, and it must not reach the coefficients
        // either.
        filter.setTypeAndCutoff ((QRVIIRFilterType) type, 3000.0f, true);
        runOne (filter);
        EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (0), before)) << type;
        EXPECT_TRUE (DspTestHelpers::sameSet (filter.getCoefficients (1), before)) << type;
    }
}

TEST (QRVIIRMultiFilter, ZeroSamplesChangeNothingNotEvenTheSmoothers)
{
    Fourth filter;
    filter.prepare (48000.0f, 512.0f);
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, 300.0f, false);

    // Null pointers are accepted with a count of zero, so nothing may be read before the count is
    // known. The glide to 300 Hz stays at its start and no first design is made, hence order 0
    // below.
    filter.process (nullptr, nullptr, 0);
    EXPECT_TRUE (filter.needsCoefficientUpdate());
    EXPECT_EQ (filter.getCurrentCutoff(), 22000.0f);
    EXPECT_EQ (filter.getCoefficients (0).order, 0);
}

TEST (QRVIIRMultiFilter, LinkwitzRileyPairSumsToTheAllpass)
{
    for (float fs : { 44100.0f, 96000.0f })
    {
        Fourth lowPass, highPass;
        Second allPass;

        // The list needs a single pointer type, but Fourth and Second are different classes, so
        // each address is cast to the base they share.
        for (auto* f : { static_cast<QRVDSPBase<4>*> (&lowPass),
                         static_cast<QRVDSPBase<4>*> (&highPass),
                         static_cast<QRVDSPBase<4>*> (&allPass) })
            f->prepare (fs, 512.0f);

        lowPass.setTypeAndCutoff (QRVIIRFilterType::lowPass, 480.0f, true);
        highPass.setTypeAndCutoff (QRVIIRFilterType::highPass, 480.0f, true);
        allPass.setTypeAndCutoff (QRVIIRFilterType::allPass, 480.0f, true);

        const auto input = DspTestHelpers::noise (4096, 1.0f, 11);
        auto lpL = input, lpR = input, hpL = input, hpR = input, apL = input, apR = input;
        lowPass.process (lpL.data(), lpR.data(), 4096);
        highPass.process (hpL.data(), hpR.data(), 4096);
        allPass.process (apL.data(), apR.data(), 4096);

        // Each Fourth has the squared response of its type, so the two bands add up to the allpass
        // and not to the input: the level is flat, but the phase turns around the cutoff.
        for (size_t i = 0; i < input.size(); ++i)
            EXPECT_NEAR (lpL[i] + hpL[i], apL[i], 2.0e-6f) << fs << " " << i;
    }
}

TEST (QRVIIRMultiFilter, NonFiniteInputBecomesSilenceAndNeverReachesTheState)
{
    Fourth filter, twin;
    prepareLowPasses ({ &filter, &twin }, 48000.0f, 512.0f, 120.0f);

    auto left = DspTestHelpers::noise (512, 1.0f, 3), right = DspTestHelpers::noise (512, 1.0f, 4);
    auto twinLeft = left, twinRight = right;
    left[10] = std::numeric_limits<float>::quiet_NaN();
    right[20] = std::numeric_limits<float>::infinity();
    left[30] = -std::numeric_limits<float>::infinity();
    // The twin gets a zero in just the channel and sample that is not finite, so the other
    // channel's sample at the same position must still be filtered as usual.
    twinLeft[10] = twinRight[20] = twinLeft[30] = 0.0f;

    filter.process (left.data(), right.data(), 512);
    twin.process (twinLeft.data(), twinRight.data(), 512);

    // Comparing the whole block covers the time after the bad samples too: a NaN in the recursive
    // state would spoil the output from there on.
    EXPECT_EQ (left, twinLeft);
    EXPECT_EQ (right, twinRight);

    // A cutoff that is not finite keeps the present one.
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, std::numeric_limits<float>::quiet_NaN(), false);
    filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, std::numeric_limits<float>::infinity(), true);
    EXPECT_EQ (filter.getTargetCutoff(), 120.0f);
    EXPECT_FALSE (filter.needsCoefficientUpdate());
}

TEST (QRVIIRMultiFilter, LowCrossoverStaysAccurateUpToThreeHundredEightyFourKilohertz)
{
    // The higher the rate for a fixed cutoff, the closer the poles lie to z = 1 and the more
    // rounding in coefficients and state matters.
    for (float fs : { 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        Fourth lowPass;
        lowPass.prepare (fs, 512.0f);
        lowPass.setTypeAndCutoff (QRVIIRFilterType::lowPass, 120.0f, true);

        // A quarter of a second, 96000 samples at 384 kHz, gives a 120 Hz filter time to ring out.
        const auto ir = DspTestHelpers::impulseResponse ((int) fs / 4, 512, [&] (float* l, float* r, int n) {
            lowPass.process (l, r, n);
        });

        EXPECT_NEAR (std::abs (DspTestHelpers::responseAt (ir, 1.0, fs)), 1.0, 1.0e-4) << fs;
        // Two sections of about -3.01 dB each make a gain of 0.5, or -6.02 dB. Ten times above the
        // cutoff the ideal gain is about 1 / (1 + 10^4), or -80 dB, so the limit of -78 dB leaves
        // some room.
        EXPECT_NEAR (DspTestHelpers::toDecibels (std::abs (DspTestHelpers::responseAt (ir, 120.0, fs))), -6.0206, 0.01)
            << fs;
        EXPECT_LT (DspTestHelpers::toDecibels (std::abs (DspTestHelpers::responseAt (ir, 1200.0, fs))), -78.0) << fs;
    }
}

TEST (QRVIIRMultiFilter, VectorPathMatchesTheSampleBySampleReferenceExactly)
{
    // Glides start and end inside blocks of uneven length; the input carries non-finite samples.
    auto check = [] (auto& fast, auto& reference) {
        constexpr int length = 6000;
        auto left = DspTestHelpers::noise (length, 0.9f, 31), right = DspTestHelpers::noise (length, 0.9f, 32);
        left[77] = std::numeric_limits<float>::quiet_NaN();
        right[3001] = std::numeric_limits<float>::infinity();
        auto referenceLeft = left, referenceRight = right;

        for (auto* f : { &fast, &reference })
        {
            f->prepare (48000.0f, 512.0f);
            f->setTypeAndCutoff (QRVIIRFilterType::lowPass, 480.0f, true);
        }

        // The five lengths add up to 953 samples and then repeat, so block 3 starts at sample 434
        // and block 9 at sample 1899.
        const int blockSizes[] = { 100, 1, 333, 512, 7 };
        int block = 0;

        for (int start = 0; start < length; ++block)
        {
            // Cuts the last block to what is left: the final 333 becomes 181, from sample 5819 to
            // 6000.
            const auto n = std::min (blockSizes[block % 5], length - start);

            if (block == 3)
                for (auto* f : { &fast, &reference })
                    f->setTypeAndCutoff (QRVIIRFilterType::highPass,
                                         2880.0f,
                                         false); // a new type at once, the cutoff glides

            // Block 9 is 7 samples long, so a longer glide has to continue correctly across the
            // following block borders.
            if (block == 9)
                for (auto* f : { &fast, &reference })
                    f->setTypeAndCutoff (QRVIIRFilterType::allPass, 120.0f, false);

            fast.process (left.data() + start, right.data() + start, n);
            reference.processSampleBySample (referenceLeft.data() + start, referenceRight.data() + start, n);
            start += n;
        }

        EXPECT_EQ (left, referenceLeft);
        EXPECT_EQ (right, referenceRight);
    };

    Second secondFast, secondReference;
    check (secondFast, secondReference);

    Fourth fourthFast, fourthReference;
    check (fourthFast, fourthReference);
}

TEST (QRVIIRMultiFilter, SectionStateTakenIntoAnotherFilterContinuesItExactly)
{
    // What one filter's sections hold, set into a second filter with the same design, makes the
    // second go on exactly as the first: each section's own s1 and s2, none swapped or shifted.
    Fourth source, copy;
    prepareLowPasses ({ &source, &copy }, 48000.0f, 64.0f, 700.0f);

    auto left = DspTestHelpers::noise (64, 0.8f, 11), right = DspTestHelpers::noise (64, 0.8f, 12);
    source.process (left.data(), right.data(), 64);
    runOne (copy); // designs the same coefficients; its state is overwritten below

    // The state is set after the first design, because that design takes the order from 0 to 2 and
    // a change of order clears the state.
    for (int index = 0; index < 4; ++index)
    {
        const auto state = source.getSectionState (index);
        EXPECT_EQ (state[0], source.getSection (index).s1) << index;
        EXPECT_EQ (state[1], source.getSection (index).s2) << index;
        copy.setSectionState (index, state);
    }

    // Fresh noise for both filters: the outputs can agree only if the state taken over stands for
    // everything the first block left in source.
    auto left2 = DspTestHelpers::noise (64, 0.8f, 13), right2 = DspTestHelpers::noise (64, 0.8f, 14);
    auto copyLeft = left2, copyRight = right2;
    source.process (left2.data(), right2.data(), 64);
    copy.process (copyLeft.data(), copyRight.data(), 64);

    EXPECT_EQ (copyLeft, left2);
    EXPECT_EQ (copyRight, right2);
}
