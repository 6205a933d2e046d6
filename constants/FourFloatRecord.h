#pragma once

#include <array>

/** A plain record of four floats carried by the framework; nothing to build or destroy. */
inline constexpr std::array<float, 4> FourFloatRecord { 13.0f, 10.0f, 102.0f, 16.0f };
