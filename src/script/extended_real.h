#pragma once

#include <array>
#include <cstdint>

// The 10-byte x87 extended format in which compiled containers store Extended values: a
// 64-bit significand with an explicit integer bit, then a sign bit and a 15-bit exponent,
// little-endian. In this process an Extended is a long double.
namespace tarn::script {

using ExtendedBytes = std::array<std::uint8_t, 10>;

long double extendedFromBytes(const ExtendedBytes& bytes);
ExtendedBytes extendedToBytes(long double value);

}  // namespace tarn::script
