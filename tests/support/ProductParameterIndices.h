#pragma once

/** The product's three parameters by the index the node and the processor give them, for the
    tests that address them by number. */
namespace ProductParameterIndices
{
    constexpr int depth = 0;
    constexpr int tone = 1;
    constexpr int mix = 2;
}
