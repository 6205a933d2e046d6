/*
 * Fills the guard table by in-place vector steps whose order matters: the sign flip has to fall
 * between the two additions.
 */
#include "toolkit/synth/DenormalGuard.h"

#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/RandomFills.h"
#include "toolkit/vector/VectorElementwise.h"

void DenormalGuard::build() noexcept
{
    guardIndex = 0;
    randomUniform (guard, 16); // [-1, 1)
    vectorAbs (guard, 16);     // [0, 1]
    vectorAddScalar (guard, 0.9f, 16);
    complexConjugate (guard, 8); // odd elements negative
    vectorAddScalar (guard, 1.1f, 16);
    vectorScale (guard, 5e-16f, 16);
}
