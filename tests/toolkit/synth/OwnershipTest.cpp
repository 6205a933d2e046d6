#include "toolkit/io/SampleFifo.h"
#include "toolkit/synth/AllpassDelay.h"
#include "toolkit/synth/Envelope.h"
#include "toolkit/synth/FadingDelay.h"
#include "toolkit/synth/LadderFilter.h"
#include "toolkit/synth/PlateReverb.h"
#include "toolkit/synth/PulseOscillator.h"
#include "toolkit/synth/SamplePlayer.h"
#include "toolkit/synth/SineOscillator.h"
#include "toolkit/synth/StateVariableFilter.h"
#include "toolkit/synth/WavetableOscillator.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
    /** The units that hold what their set-up call takes (a buffer, or a reference to a shared
        table) until their own release call gives it back. */
    template <typename Unit>
    class OwningUnit : public ::testing::Test
    {
    };

    using OwningUnits = ::testing::Types<Envelope,
                                         ReverbDelayLine,
                                         PlateReverb,
                                         FadingDelay,
                                         WavetableOscillator,
                                         AllpassDelay,
                                         SampleFifo,
                                         LadderFilter,
                                         SineOscillator,
                                         StateVariableFilter,
                                         SamplePlayer,
                                         PulseOscillator>;
}

TYPED_TEST_SUITE (OwningUnit, OwningUnits);

// A copy or a move would leave two records naming one buffer or one table reference, which both
// then give back: neither may compile. A record is still
// made the usual way.
TYPED_TEST (OwningUnit, CanBeNeitherCopiedNorMoved)
{
    EXPECT_FALSE (std::is_copy_constructible_v<TypeParam>);
    EXPECT_FALSE (std::is_copy_assignable_v<TypeParam>);
    EXPECT_FALSE (std::is_move_constructible_v<TypeParam>);
    EXPECT_FALSE (std::is_move_assignable_v<TypeParam>);

    EXPECT_TRUE (std::is_default_constructible_v<TypeParam>);
}
