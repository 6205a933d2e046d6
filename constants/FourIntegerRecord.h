#pragma once

#include <array>
#include <cstdint>

/** A plain record of four signed 32-bit integers carried by the framework; nothing to build or destroy. */
inline constexpr std::array<std::int32_t, 4> FourIntegerRecord { 188, 95, 803, 362 };
