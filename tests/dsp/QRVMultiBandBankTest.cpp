/*
 * Tests a bank that splits a stereo block into bands with crossover filters, sums the bands again
 * and phase-matches a separate dry signal. Expected results come from exact counts and states,
 * from measured frequency responses, and from loose filters or a second bank run beside the one
 * under test. The tests that pass audio through set up a bank in a fixed order: maximum band
 * count, prepare, then the bands. A split comes before the other two audio calls, because the sum
 * goes back into the buffer last split and the dry compensation takes its length from that split.
 */
#include "dsp/QRVMultiBandBank.h"

#include "tests/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
    using Fourth = QRVIIRMultiFilter<1, QRVIIRFilter>;
    using Second = QRVIIRMultiFilter<0, QRVIIRFilter>;

    // Three ascending frequencies make four bands: below 120 Hz, 120 to 480, 480 to 2880, and
    // above. Tests that need other splits pass their own arrays.
    const juce::Array<float> productCrossovers { 120.0f, 480.0f, 2880.0f };

    /** A prepared six-band bank that splits at the product's three crossovers. */
    struct FourBandBank
    {
        // The block size is the largest block a test may pass later, since the bank is prepared
        // for that many samples.
        explicit FourBandBank (float rate, int blockSize = 512)
        {
            // A maximum of six holds five crossovers while four bands use three, so crossovers 3
            // and 4 stay idle and tests can check that they are left alone.
            bank.setMaxNumBands (6);
            bank.prepare (rate, (float) blockSize);
            bank.setBands (4, productCrossovers, true);
            buffer.setSize (2, blockSize);
        }

        /** Splits and sums one stereo block in place. */
        void splitAndSum (float* left, float* right, int n)
        {
            // The last argument lets a shorter block reuse the memory already allocated. Old
            // contents need not survive, as both channels are overwritten right after.
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, left, n);
            buffer.copyFrom (1, 0, right, n);
            // The sum call takes no buffer: it writes over the one given to this split, which must
            // therefore still exist with the same size when the sum runs.
            bank.splitIntoBands (buffer);
            bank.sumBands();
            std::copy_n (buffer.getReadPointer (0), n, left);
            std::copy_n (buffer.getReadPointer (1), n, right);
        }

        QRVMultiBandBank bank;
        // Serves as the input of the split and the output of the sum, so it holds the original
        // signal only until the bands are summed.
        juce::AudioBuffer<float> buffer;
    };

    // Builds one filter that jumps straight to its cutoff. The owner vector keeps it alive, and
    // the returned pointer stays valid when the vector grows, because growth moves the unique_ptr
    // and not the filter. The owner must outlive every use of the pointer.
    template <typename Filter>
    Filter* makeFilter (std::vector<std::unique_ptr<QRVDSPBase<4>>>& owner, float rate, QRVIIRFilterType type, float f)
    {
        auto* filter = new Filter();
        owner.emplace_back (filter);
        filter->prepare (rate, 4096.0f);
        filter->setTypeAndCutoff (type, f, true);
        return filter;
    }
}

// Walks one bank through growing, repeating and shrinking its maximum. The number of crossovers
// held is the maximum less one, whereas the number in use follows the last band request after
// limiting.
TEST (QRVMultiBandBank, CrossoverCountFollowsTheMaximumAndIsKeptWhenUnchanged)
{
    QRVMultiBandBank bank;
    EXPECT_EQ (bank.getNumCrossoversHeld(), 1);
    EXPECT_EQ (bank.getNumBands(), 2);
    EXPECT_EQ (bank.getNumCrossovers(), 1);

    bank.setMaxNumBands (6);
    ASSERT_EQ (bank.getNumCrossoversHeld(), 5);
    // The address is the evidence: if setting the same maximum rebuilt the crossovers, their
    // filter state would be lost, and a new allocation would normally show up as another address.
    auto* first = &bank.getCrossover (0);

    bank.setMaxNumBands (6);
    EXPECT_EQ (&bank.getCrossover (0), first);

    // Asking for eight bands is limited to the maximum of six, which needs five crossovers, so the
    // five frequencies given are enough.
    bank.setBands (8, { 100.0f, 200.0f, 400.0f, 800.0f, 1600.0f }, true);
    EXPECT_EQ (bank.getNumBands(), 6);
    EXPECT_EQ (bank.getNumCrossovers(), 5);

    // Shrinking also limits the bands in use, so a split never reaches a missing crossover.
    bank.setMaxNumBands (4);
    EXPECT_EQ (bank.getNumCrossoversHeld(), 3);
    EXPECT_EQ (bank.getNumBands(), 4);
    EXPECT_EQ (bank.getNumCrossovers(), 3);

    // A maximum of one is raised to two, so at least one crossover is held. The four bands in use
    // drop to two with it.
    bank.setMaxNumBands (1);
    EXPECT_EQ (bank.getNumCrossoversHeld(), 1);
    EXPECT_EQ (bank.getNumBands(), 2);

    // Zero and negative requests both end as one band, the unsplit signal. No crossover is in use
    // then, so the empty frequency list is acceptable.
    for (int requested : { 0, -1 })
    {
        bank.setBands (requested, {}, true);
        EXPECT_EQ (bank.getNumBands(), 1);
        EXPECT_EQ (bank.getNumCrossovers(), 0);
    }
}

TEST (QRVMultiBandBank, PrepareSizesTheWorkBufferForEveryPossibleBand)
{
    QRVMultiBandBank bank;
    bank.setMaxNumBands (6);
    bank.prepare (48000.0f, 256.0f);

    // Six bands of two channels give twelve, although no bands were requested here. Sizing for the
    // maximum means a later increase in bands does not need a bigger buffer.
    EXPECT_EQ (bank.getBandBuffer().getNumChannels(), 12);
    EXPECT_EQ (bank.getBandBuffer().getNumSamples(), 256);
    EXPECT_TRUE (bank.getBandBuffer().hasBeenCleared());

    // Runs over the crossovers held rather than those in use, so it shows that prepare reaches
    // idle ones too and puts them in a known state.
    for (int i = 0; i < bank.getNumCrossoversHeld(); ++i)
    {
        EXPECT_EQ (bank.getCrossover (i).lowPass.getType(), QRVIIRFilterType::lowPass);
        EXPECT_EQ (bank.getCrossover (i).dryAllPass.getTargetCutoff(), 22000.0f);
    }
}

// Checks the settings of the four filters without running audio, so a wrong type or cutoff is
// reported here directly and not as a small error in a response.
TEST (QRVMultiBandBank, SetBandsGivesEachCrossoverItsFourFilters)
{
    FourBandBank four (48000.0f);

    for (int i = 0; i < 3; ++i)
    {
        const auto& c = four.bank.getCrossover (i);
        const auto f = productCrossovers[i];
        EXPECT_EQ (c.lowPass.getType(), QRVIIRFilterType::lowPass);
        EXPECT_EQ (c.highPass.getType(), QRVIIRFilterType::highPass);
        EXPECT_EQ (c.bandAllPass.getType(), QRVIIRFilterType::allPass);
        EXPECT_EQ (c.dryAllPass.getType(), QRVIIRFilterType::allPass);

        // Exact comparison works because the bands were set with an immediate change: the current
        // cutoff is the target itself, not a value on its way there.
        for (auto cutoff : { c.lowPass.getCurrentCutoff(), c.highPass.getCurrentCutoff() })
            EXPECT_EQ (cutoff, f) << i;

        for (auto cutoff : { c.bandAllPass.getCurrentCutoff(), c.dryAllPass.getCurrentCutoff() })
            EXPECT_EQ (cutoff, f) << i;

        EXPECT_FALSE (c.lowPass.isCutoffGliding() || c.highPass.isCutoffGliding() || c.bandAllPass.isCutoffGliding()
                      || c.dryAllPass.isCutoffGliding())
            << i;
    }

    // The crossovers beyond those in use keep their prepared state.
    EXPECT_EQ (four.bank.getCrossover (3).highPass.getTargetCutoff(), 22000.0f);
}

// The formula follows from each crossover's lowpass and highpass adding up to its allpass. Bands 2
// and 3 sum to AP2880 (HP480 (HP120)). Band 1 is AP2880 (LP480 (HP120)), so the three together
// give AP2880 (AP480 (HP120)). Band 0 is AP480 (LP120), and taking AP480 out of both parts leaves
// the expression below.
TEST (QRVMultiBandBank, BandsTakeOnlyTheAllpassOfTheNextCrossover)
{
    // Split then sum equals AP480 (LP120 (x) + AP2880 (HP120 (x))), built here from loose filters.
    const float rate = 48000.0f;
    // The whole input fits in one block of 4096, so the bank and the loose filters each process it
    // in a single call.
    FourBandBank four (rate, 4096);

    std::vector<std::unique_ptr<QRVDSPBase<4>>> owner;
    auto* lp120 = makeFilter<Fourth> (owner, rate, QRVIIRFilterType::lowPass, 120.0f);
    auto* hp120 = makeFilter<Fourth> (owner, rate, QRVIIRFilterType::highPass, 120.0f);
    auto* ap2880 = makeFilter<Second> (owner, rate, QRVIIRFilterType::allPass, 2880.0f);
    auto* ap480 = makeFilter<Second> (owner, rate, QRVIIRFilterType::allPass, 480.0f);

    const auto input = DspTestHelpers::noise (4096, 1.0f, 21);
    auto left = input, right = input;
    four.splitAndSum (left.data(), right.data(), 4096);

    // The filters work on stereo pairs in place, so each path needs a second channel. Both paths
    // start from the untouched input because the formula applies LP120 and HP120 side by side.
    auto low = input, lowR = input, high = input, highR = input;
    lp120->process (low.data(), lowR.data(), 4096);
    hp120->process (high.data(), highR.data(), 4096);
    ap2880->process (high.data(), highR.data(), 4096);

    for (size_t i = 0; i < low.size(); ++i)
        low[i] += high[i];

    // The sum was formed in the left channel only. Copying it gives the last allpass a matching
    // right channel.
    lowR = low;
    ap480->process (low.data(), lowR.data(), 4096);

    // The bank filters each band separately while the reference filters a sum, so rounding differs
    // and a small tolerance is needed.
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_NEAR (left[i], low[i], 1.0e-5f) << i;

    // Equal input channels must give equal bits, which shows that the two channels do not leak
    // into each other.
    EXPECT_EQ (left, right);
}

// Measures the summed output as a frequency response. A phase error between neighbouring bands
// would show as a dip or bump near their crossover.
TEST (QRVMultiBandBank, SummedBandsAreFlatAcrossTheAudioRange)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        FourBandBank four (rate);
        // Half a second is not a whole number of blocks at every rate: 22050 samples are 43 blocks
        // of 512 and 34 more. The callback therefore passes on the length it is given.
        const auto ir = DspTestHelpers::impulseResponse ((int) rate / 2, 512, [&] (float* l, float* r, int n) {
            four.splitAndSum (l, r, n);
        });

        double worst = 0.0;

        // Keeps the largest distance from 0 dB in either direction, so a boost and a cut count
        // alike.
        for (auto f : DspTestHelpers::logFrequencies (20.0, 20000.0, 12))
            worst =
                std::max (worst,
                          std::abs (DspTestHelpers::toDecibels (std::abs (DspTestHelpers::responseAt (ir, f, rate)))));

        // Only band 0 misses the 2880 Hz allpass; in theory that costs at most 0.0192 dB (near 158 Hz).
        EXPECT_LT (worst, 0.02) << rate;
    }
}

// The dry path is a plain chain of allpasses with no bands to add, so its tolerance can be far
// tighter than that of the summed bands.
TEST (QRVMultiBandBank, DryCompensationIsAnExactAllpass)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        FourBandBank four (rate);
        four.bank.splitIntoBands (four.buffer); // compensation runs over the split block's length

        // The length is cut to whole blocks, 43 times 512 or 22016 samples at 44100 Hz, since each
        // compensation call covers the 512 samples of the earlier split whatever the callback is
        // given.
        const auto ir =
            DspTestHelpers::impulseResponse (512 * ((int) rate / 1024), 512, [&] (float* l, float* r, int n) {
                ASSERT_EQ (n, 512);
                four.bank.compensateDryPhase (l, r);
            });

        for (auto f : DspTestHelpers::logFrequencies (20.0, 20000.0, 12))
            EXPECT_NEAR (DspTestHelpers::toDecibels (std::abs (DspTestHelpers::responseAt (ir, f, rate))), 0.0, 1.0e-4)
                << rate << " " << f;
    }
}

// With no split there is no buffer to sum into and no block length, so both calls must return
// without touching samples or filters.
TEST (QRVMultiBandBank, SumAndCompensationBeforeAnySplitDoNothing)
{
    QRVMultiBandBank bank;
    bank.prepare (44100.0f, 64.0f);
    std::vector<float> left (64, 0.5f), right (64, -0.5f);

    bank.sumBands();
    bank.compensateDryPhase (left.data(), right.data());

    EXPECT_EQ (left, std::vector<float> (64, 0.5f));
    EXPECT_EQ (right, std::vector<float> (64, -0.5f));
    // The coefficients are still waiting to be computed, which shows that the dry filter never
    // ran, not merely that its output happened to match.
    EXPECT_TRUE (bank.getCrossover (0).dryAllPass.needsCoefficientUpdate());
}

TEST (QRVMultiBandBank, ZeroLengthBlockChangesNoFilterState)
{
    FourBandBank four (48000.0f);
    auto left = DspTestHelpers::noise (512, 1.0f, 5), right = DspTestHelpers::noise (512, 1.0f, 6);
    // Noise first moves the split filters away from their zero state. Otherwise a reset by the
    // empty block could not be told from no change.
    four.splitAndSum (left.data(), right.data(), 512);

    // Each entry folds a section's two state values into one number. The factor 3 makes the two
    // values count differently, so a swap would show as well.
    std::vector<double> states;

    for (int i = 0; i < four.bank.getNumCrossoversHeld(); ++i)
    {
        const auto& c = four.bank.getCrossover (i);

        // Takes one section per filter, at differing indices. The loop after the empty block must
        // list them in the same order, because it compares by a running index.
        for (auto* f : { &c.lowPass.getSection (0),
                         &c.highPass.getSection (3),
                         &c.bandAllPass.getSection (1),
                         &c.dryAllPass.getSection (0) })
            states.push_back (f->s1 + 3.0 * f->s2);
    }

    juce::AudioBuffer<float> empty (2, 0);
    four.bank.splitIntoBands (empty);
    four.bank.sumBands();
    // Null pointers are allowed here because the length comes from the empty split, so no sample
    // is read or written.
    four.bank.compensateDryPhase (nullptr, nullptr);

    size_t k = 0;

    for (int i = 0; i < four.bank.getNumCrossoversHeld(); ++i)
    {
        const auto& c = four.bank.getCrossover (i);

        for (auto* f : { &c.lowPass.getSection (0),
                         &c.highPass.getSection (3),
                         &c.bandAllPass.getSection (1),
                         &c.dryAllPass.getSection (0) })
            EXPECT_EQ (f->s1 + 3.0 * f->s2, states[k++]);
    }
}

// Demands equal bits, so the bank must do the same arithmetic in the same order. Filters in a
// chain could be swapped in theory, but rounding would then differ.
TEST (QRVMultiBandBank, SettledSplitAndDryPathMatchTheFilterByFilterReferenceExactly)
{
    // Every count of crossovers the fast forms are built for, and blocks shorter than the
    // distance the fast forms keep between their first and last filter.
    for (int numBands : { 2, 3, 4, 6 })
    {
        // Everything the body uses is created inside it, so each repeat starts with fresh filters
        // and the same noise seeds.
        DspTestHelpers::withEveryInstructionSet ([numBands] {
            // The reference runs the documented order one filter at a time, sample by sample, on loose
            // filters set as the bank sets its own: band i+1 starts as a copy of band i, band i takes
            // crossover i's lowpass and crossover i+1's band allpass, band i+1 takes crossover i's
            // highpass; the dry copy takes every dry allpass.
            constexpr float rate = 44100.0f;
            constexpr int blockSize = 256;
            constexpr int maxCrossovers = 5;
            const int numCrossovers = numBands - 1;
            const juce::Array<float> frequencies { 120.0f, 480.0f, 2880.0f, 6000.0f, 12000.0f };
            const juce::Array<float> moved { 150.0f, 600.0f, 2000.0f, 7000.0f, 10000.0f };
            // Short and long blocks come both before and after the frequency change at block 6,
            // and none is longer than the size passed to prepare.
            const int blockLengths[] = { blockSize, 1,         97, 3,         2, 5, blockSize, 7,
                                         blockSize, blockSize, 97, blockSize, 4, 6, blockSize };

            QRVMultiBandBank bank;
            bank.setMaxNumBands (6);
            bank.prepare (rate, (float) blockSize);
            // The frequency list has five entries whatever the band count. With two bands only the
            // 120 Hz entry is used, as in the reference.
            bank.setBands (numBands, frequencies, true);
            juce::AudioBuffer<float> buffer (2, blockSize);

            std::array<QRVMultiBandBank::Crossover, maxCrossovers> ref;
            // Two vectors per band, with channel ch of band b at index 2 * b + ch. Band 2 right is
            // therefore index 5.
            std::array<std::vector<float>, 2 * (maxCrossovers + 1)> refBands;

            // Sets just the crossovers in use. The flag chooses between a jump and a glide, and
            // must match the one given to the bank.
            const auto setReference = [&] (const juce::Array<float>& f, bool immediate) {
                for (int i = 0; i < numCrossovers; ++i)
                {
                    ref[(size_t) i].lowPass.setTypeAndCutoff (QRVIIRFilterType::lowPass, f[i], immediate);
                    ref[(size_t) i].highPass.setTypeAndCutoff (QRVIIRFilterType::highPass, f[i], immediate);
                    ref[(size_t) i].bandAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f[i], immediate);
                    ref[(size_t) i].dryAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f[i], immediate);
                }
            };

            // The casts give the list a single element type, since the crossover filters and the
            // allpasses are different classes. Filters are prepared before their cutoffs are set,
            // the same order as for the bank.
            for (auto& c : ref)
                for (auto* f : { static_cast<QRVDSPBase<4>*> (&c.lowPass),
                                 static_cast<QRVDSPBase<4>*> (&c.highPass),
                                 static_cast<QRVDSPBase<4>*> (&c.bandAllPass),
                                 static_cast<QRVDSPBase<4>*> (&c.dryAllPass) })
                    f->prepare (rate, (float) blockSize);

            setReference (frequencies, true);
            const auto band = [&] (int b, int ch) { return refBands[(size_t) (2 * b + ch)].data(); };
            int block = 0;

            for (const auto n : blockLengths)
            {
                auto left = DspTestHelpers::noise (n, 0.8f, 40 + (unsigned) block),
                     right = DspTestHelpers::noise (n, 0.8f, 90 + (unsigned) block);
                // The dry copies are taken before anything is filtered. Bank and reference each
                // process their own pair in place.
                auto dryLeft = left, dryRight = right, refDryLeft = left, refDryRight = right;

                // Half-way the crossovers glide to new frequencies, which the reference follows too.
                if (block == 6)
                {
                    bank.setBands (numBands, moved, false);
                    setReference (moved, false);
                }

                buffer.setSize (2, n, false, false, true);
                buffer.copyFrom (0, 0, left.data(), n);
                buffer.copyFrom (1, 0, right.data(), n);
                bank.splitIntoBands (buffer);
                bank.compensateDryPhase (dryLeft.data(), dryRight.data());

                // Resizing may move the storage, so pointers from the band helper are fetched
                // again after this and not kept across blocks.
                for (auto& channel : refBands)
                    channel.assign ((size_t) n, 0.0f);

                std::copy_n (left.data(), n, band (0, 0));
                std::copy_n (right.data(), n, band (0, 1));

                for (int i = 0; i < numCrossovers; ++i)
                {
                    // The copy must come before band i is lowpassed, so that the highpass sees the
                    // same signal as the lowpass. With three bands, band 1 first holds the HP120
                    // signal; band 2 copies it, then band 1 gets LP480 and band 2 gets HP480.
                    std::copy_n (band (i, 0), n, band (i + 1, 0));
                    std::copy_n (band (i, 1), n, band (i + 1, 1));
                    ref[(size_t) i].lowPass.processSampleBySample (band (i, 0), band (i, 1), n);

                    // The last crossover has no successor, so the band below it gets no allpass,
                    // and neither does the top band.
                    if (i + 1 < numCrossovers)
                        ref[(size_t) i + 1].bandAllPass.processSampleBySample (band (i, 0), band (i, 1), n);

                    ref[(size_t) i].highPass.processSampleBySample (band (i + 1, 0), band (i + 1, 1), n);
                    ref[(size_t) i].dryAllPass.processSampleBySample (refDryLeft.data(), refDryRight.data(), n);
                }

                for (int b = 0; b < numBands; ++b)
                    for (int ch = 0; ch < 2; ++ch)
                        for (int j = 0; j < n; ++j)
                            ASSERT_EQ (bank.getBandReadPointer (b, ch)[j], band (b, ch)[j])
                                << "bands " << numBands << " block " << block << " band " << b << " ch " << ch << " j "
                                << j << " n " << n;

                ASSERT_EQ (dryLeft, refDryLeft) << numBands << " " << block;
                ASSERT_EQ (dryRight, refDryRight) << numBands << " " << block;
                ++block;
            }
        });
    }
}

TEST (QRVMultiBandBank, EveryChangeBetweenSettledBlocksTakesEffectAtItsFirstSample)
{
    // The fast forms keep the settled coefficients packed between blocks. A bank run with them
    // must stay on the bits of one run filter by filter through every kind of change that lands
    // between two settled blocks: a jump, a glide, fewer and more bands, a new rate.
    if (! QRVCpuFeatures::hasAvx2())
        GTEST_SKIP() << "the fast forms need AVX2";

    // One step applied alike to both banks. The name appears only in failure messages.
    struct Change
    {
        const char* name;
        std::function<void (QRVMultiBandBank&)> apply;
    };

    const juce::Array<float> jumped { 200.0f, 900.0f, 4000.0f };
    // The changes build on each other: each starts from the bands, rate and filter state the
    // previous one left, so their order is part of the test.
    const Change changes[] = {
        { "jump", [&] (QRVMultiBandBank& b) { b.setBands (4, jumped, true); } },
        { "glide", [] (QRVMultiBandBank& b) { b.setBands (4, productCrossovers, false); } },
        { "fewer bands", [&] (QRVMultiBandBank& b) { b.setBands (3, jumped, true); } },
        { "more bands",
          [] (QRVMultiBandBank& b) {
              b.setBands (5, { 100.0f, 400.0f, 1600.0f, 6400.0f }, true);
          } },
        { "new rate",
          [] (QRVMultiBandBank& b) {
              // The frequencies stay the same while the rate doubles. Coefficients depend on both,
              // so packed values kept because the frequencies match would be wrong here.
              b.prepare (96000.0f, 64.0f);
              b.setBands (5, { 100.0f, 400.0f, 1600.0f, 6400.0f }, true);
          } },
        { "same again",
          [] (QRVMultiBandBank& b) {
              b.setBands (5, { 100.0f, 400.0f, 1600.0f, 6400.0f }, true);
          } },
    };

    QRVMultiBandBank fast, reference;

    for (auto* bank : { &fast, &reference })
    {
        bank->setMaxNumBands (6);
        bank->prepare (48000.0f, 64.0f);
        bank->setBands (4, productCrossovers, true);
    }

    juce::AudioBuffer<float> fastBuffer (2, 64), referenceBuffer (2, 64);
    // Runs on across all blocks and changes, so noise is not repeated, while both banks still
    // receive the same samples.
    unsigned seed = 1;

    // Every change lands between blocks of a few samples and long ones, on both sides: the fast
    // forms run sample by sample below four samples and as pipelines above. One block in the
    // middle runs the portable code, as on a processor without AVX2; two come in cleared buffers.
    struct Block
    {
        int length;
        bool portable;
        bool cleared = false;
    };

    // The list starts with a single sample, so a change that took effect one sample late would be
    // caught in the first block after it.
    const Block blocks[] = { { 1, false }, { 3, false },       { 64, false }, { 2, false, true },
                             { 5, true },  { 9, false, true }, { 2, false },  { 1, false } };

    // Runs the block list once on both banks. A failed assertion leaves this lambda only, so later
    // changes are still applied and tested.
    const auto run = [&] (const char* after) {
        for (const auto [n, portable, cleared] : blocks)
        {
            const auto left = DspTestHelpers::noise (n, 0.8f, seed++), right = DspTestHelpers::noise (n, 0.8f, seed++);
            auto fastDry = std::array<std::vector<float>, 2> { left, right }, referenceDry = fastDry;

            for (auto* buffer : { &fastBuffer, &referenceBuffer })
            {
                buffer->setSize (2, n, false, false, true);
                buffer->copyFrom (0, 0, left.data(), n);
                buffer->copyFrom (1, 0, right.data(), n);

                // Clearing after the copy makes the input silent and sets the buffer's cleared
                // flag. The filters still hold energy from earlier blocks, so their tails must
                // come out regardless. The dry copies keep their noise.
                if (cleared)
                    buffer->clear();
            }

            // Covers only the fast bank's two calls. Its filter state has to pass from the fast
            // forms to the portable code and back without a change in any bit.
            if (portable)
                QRVCpuFeatures::setAvx2Enabled (false);

            fast.splitIntoBands (fastBuffer);
            fast.compensateDryPhase (fastDry[0].data(), fastDry[1].data());
            QRVCpuFeatures::setAvx2Enabled (true);

            {
                // The inner braces end this object's life before the next block, so the fast bank
                // does not run under it.
                const DspTestHelpers::ScopedPortableInstructions referencePortable;
                reference.splitIntoBands (referenceBuffer);
                reference.compensateDryPhase (referenceDry[0].data(), referenceDry[1].data());
            }

            ASSERT_EQ (fast.getNumBands(), reference.getNumBands());

            for (int ch = 0; ch < 2 * fast.getNumBands(); ++ch)
                for (int j = 0; j < n; ++j)
                    ASSERT_EQ (fast.getBandBuffer().getSample (ch, j), reference.getBandBuffer().getSample (ch, j))
                        << "after " << after << ", block of " << n << ", channel " << ch << ", sample " << j;

            ASSERT_EQ (fastDry, referenceDry) << "after " << after << ", block of " << n;

            // The filters show the state the fast forms carry, crossovers in use or not. Read after
            // a block in the middle only: reading writes it back, which a change must do itself.
            for (int i = 0; n == 3 && i < fast.getNumCrossoversHeld(); ++i)
            {
                const auto &f = fast.getCrossover (i), &r = reference.getCrossover (i);

                // The crossover filters have four sections and the allpasses two, so k % 2 visits
                // each allpass section twice rather than reading past the end.
                for (int k = 0; k < 4; ++k)
                    for (const auto& [a, b] :
                         { std::pair { &f.lowPass.getSection (k), &r.lowPass.getSection (k) },
                           std::pair { &f.highPass.getSection (k), &r.highPass.getSection (k) },
                           std::pair { &f.bandAllPass.getSection (k % 2), &r.bandAllPass.getSection (k % 2) },
                           std::pair { &f.dryAllPass.getSection (k % 2), &r.dryAllPass.getSection (k % 2) } })
                        ASSERT_TRUE (a->s1 == b->s1 && a->s2 == b->s2)
                            << "after " << after << ", block of " << n << ", crossover " << i << ", section " << k;
            }
        }
    };

    // Confirms that the banks agree before any change, so a later failure points at the change
    // named in its message.
    run ("start");

    for (const auto& change : changes)
    {
        change.apply (fast);
        change.apply (reference);
        run (change.name);
    }
}

// Covers one band, where no crossover is in use, up to the maximum of eight, so each band count is
// compared with plain addition.
TEST (QRVMultiBandBank, SumAddsTheBandsInOrderToSilenceForEveryBandCount)
{
    // The sum must be the bits of adding band after band to a cleared buffer, one pass or not.
    const juce::Array<float> frequencies { 80.0f, 200.0f, 500.0f, 1200.0f, 3000.0f, 6000.0f, 12000.0f };

    for (int numBands : { 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        // The length 97 leaves one sample after 24 groups of four, 1 and 3 stay below one group,
        // and 4 is exactly one.
        for (int n : { 97, 1, 3, 4 })
        {
            QRVMultiBandBank bank;
            bank.setMaxNumBands (8);
            bank.prepare (48000.0f, 97.0f);
            bank.setBands (numBands, frequencies, true);

            juce::AudioBuffer<float> buffer (2, n);

            // The second block starts with filter state left by the first, so the sum is also
            // checked away from a fresh start.
            for (int block = 0; block < 2; ++block)
            {
                const auto left = DspTestHelpers::noise (n, 0.8f, 7 + (unsigned) block),
                           right = DspTestHelpers::noise (n, 0.8f, 17 + (unsigned) block);
                buffer.copyFrom (0, 0, left.data(), n);
                buffer.copyFrom (1, 0, right.data(), n);
                bank.splitIntoBands (buffer);
                bank.sumBands();

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        // Order matters because float addition is not associative: (a + b) + c can
                        // differ in its last bit from a + (b + c). The bands are still readable
                        // after the sum, which the loop relies on.
                        auto expected = 0.0f;

                        for (int b = 0; b < numBands; ++b)
                            expected += bank.getBandReadPointer (b, ch)[i];

                        ASSERT_EQ (buffer.getSample (ch, i), expected)
                            << numBands << " bands, " << n << " samples, channel " << ch << ", sample " << i;
                    }
                }
            }
        }
    }
}
