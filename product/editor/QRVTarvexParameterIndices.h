#pragma once

/** The product's parameters by their index in ProductParameterIds, for the editor's controls. */
namespace QRVTarvexParameterIndices
{
    constexpr int depthIndex = 0;
    constexpr int toneIndex = 1;
    constexpr int mixIndex = 2;
}
