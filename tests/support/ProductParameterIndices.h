#pragma once

/** The product's three parameters by the index the node and the processor give them, for the
    tests that address them by number. */
namespace ProductParameterIndices
{
    constexpr int depth = 0;
    constexpr int tone = 1;
    constexpr int mix = 2;

    // The same indices under the names the GUI tests give them, where a bare "mix" or "tone"
    // would read as a value rather than an index.
    constexpr int depthIndex = depth;
    constexpr int toneIndex = tone;
    constexpr int mixIndex = mix;
}
