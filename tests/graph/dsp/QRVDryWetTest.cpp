/*
 * Checks the two-channel dry copy that prepare sizes and clears, and the blend mixSample makes of
 * a dry value, a wet value and a mix amount. A mix at or beyond 0 or 1 returns one side untouched;
 * in between, the mix law decides.
 */
#include "graph/dsp/QRVDryWet.h"

#include <gtest/gtest.h>

#include <limits>

TEST (QRVDryWet, PrepareSizesAClearedDryCopyAndStandsFullyWet)
{
    QRVDryWet dryWet;
    dryWet.prepare (44100.0f, 256.0f);

    EXPECT_EQ (dryWet.getDryBuffer().getNumChannels(), 2);
    EXPECT_EQ (dryWet.getDryBuffer().getNumSamples(), 256);
    EXPECT_TRUE (dryWet.getDryBuffer().hasBeenCleared());
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (dryWet.getTargetMix(), 1.0f);
    EXPECT_FALSE (dryWet.isMixRamping());
    EXPECT_TRUE (dryWet.isFullyWet());

    // Dirties channel 1, so the second prepare has to clear old samples as well as resize.
    dryWet.getDryWritePointer (1)[10] = 0.5f;
    dryWet.prepare (48000.0f, 512.0f);
    EXPECT_EQ (dryWet.getDryBuffer().getNumSamples(), 512);
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (1, 512), 0.0f);
}

TEST (QRVDryWet, EndsOfTheMixReturnOneSideWithoutArithmetic)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (auto law : { QRVDryWet::linearMix, QRVDryWet::powerMix })
    {
        QRVDryWet dryWet;
        dryWet.setMixLaw (law);
        // NaN times zero is still NaN, so a blend computed at the ends would let the unused side
        // spoil the result.
        EXPECT_EQ (dryWet.mixSample (0.3f, nan, 0.0f), 0.3f);
        EXPECT_EQ (dryWet.mixSample (0.3f, nan, -1.0f), 0.3f);
        EXPECT_EQ (dryWet.mixSample (nan, -0.7f, 1.0f), -0.7f);
        EXPECT_EQ (dryWet.mixSample (nan, -0.7f, 2.0f), -0.7f);
    }
}

TEST (QRVDryWet, MixLaws)
{
    QRVDryWet dryWet;
    EXPECT_FLOAT_EQ (dryWet.mixSample (1.0f, 0.0f, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ (dryWet.mixSample (0.2f, 0.6f, 0.5f), 0.4f);

    dryWet.setMixLaw (QRVDryWet::powerMix);
    // At half mix either side alone weighs 0.75, where the linear law would give 0.5.
    EXPECT_FLOAT_EQ (dryWet.mixSample (1.0f, 0.0f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (dryWet.mixSample (0.0f, 1.0f, 0.5f), 0.75f);

    // A law outside the enum returns the wet sample as it is.
    dryWet.setMixLaw ((QRVDryWet::MixLaw) 7);
    EXPECT_EQ (dryWet.mixSample (1.0f, 0.25f, 0.5f), 0.25f);
}
