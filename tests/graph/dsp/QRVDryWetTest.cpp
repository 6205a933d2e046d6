#include "graph/dsp/QRVDryWet.h"

#include <gtest/gtest.h>

#include <limits>

TEST (QRVDryWet, PrepareSizesAClearedDryCopyAndStandsFullyWet)
{
    QRVDryWet dryWet;
    dryWet.prepare (44100.0f, 256.0f);

    EXPECT_EQ (dryWet.dryBuffer.getNumChannels(), 2);
    EXPECT_EQ (dryWet.dryBuffer.getNumSamples(), 256);
    EXPECT_TRUE (dryWet.dryBuffer.hasBeenCleared());
    EXPECT_EQ (dryWet.dryBuffer.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (dryWet.smoothers[0].getNextValue(), 1.0f);

    dryWet.dryBuffer.setSample (1, 10, 0.5f);
    dryWet.prepare (48000.0f, 512.0f);
    EXPECT_EQ (dryWet.dryBuffer.getNumSamples(), 512);
    EXPECT_EQ (dryWet.dryBuffer.getMagnitude (0, 512), 0.0f);
}

TEST (QRVDryWet, EndsOfTheMixReturnOneSideWithoutArithmetic)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (int law : { 0, 1 })
    {
        QRVDryWet dryWet;
        dryWet.mixLaw = law;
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

    dryWet.mixLaw = 1;
    EXPECT_FLOAT_EQ (dryWet.mixSample (1.0f, 0.0f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (dryWet.mixSample (0.0f, 1.0f, 0.5f), 0.75f);

    dryWet.mixLaw = 7;
    EXPECT_EQ (dryWet.mixSample (1.0f, 0.25f, 0.5f), 0.25f);
}
