/*
 * Converts between long double and the ten-byte x87 extended format. That format holds eight
 * little-endian significand bytes with an explicit integer bit, then a little-endian word with the
 * sign bit and a 15-bit exponent biased by 16383. Where long double already has that format, the
 * bytes are copied. Elsewhere the fields are built with ldexp and split with frexp.
 */
#include "script/extended_real.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tarn::script {

namespace {

// Where long double is the x87 format itself its first ten bytes are the stored form.
constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                  std::numeric_limits<long double>::max_exponent == 16384;

}  // namespace

long double extendedFromBytes(const ExtendedBytes& bytes) {
    if constexpr (kLongDoubleIsX87) {
        long double value = 0;
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[std::size_t(i)];
    const unsigned signAndExponent = bytes[8] | (unsigned(bytes[9]) << 8);
    const bool negative = signAndExponent & 0x8000;
    const int exponent = int(signAndExponent & 0x7FFF);
    long double value;
    if (exponent == 0x7FFF)
        value = (significand << 1) ? std::numeric_limits<long double>::quiet_NaN()
                                   : std::numeric_limits<long double>::infinity();
    else
        value = std::ldexp(static_cast<long double>(significand),
                           (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -value : value;
}

ExtendedBytes extendedToBytes(long double value) {
    ExtendedBytes bytes{};
    if constexpr (kLongDoubleIsX87) {
        std::memcpy(bytes.data(), &value, bytes.size());
        return bytes;
    }
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    std::uint64_t significand = 0;
    int exponent = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        significand = 0x8000000000000000ULL;
    } else if (value != 0) {
        int binaryExponent = 0;
        const long double fraction = std::frexp(value, &binaryExponent);  // in [0.5, 1)
        // frexp gives fraction * 2^e, and the x87 form puts the integer bit one place higher,
        // hence e - 1. For example, 1.0 gives 0.5 and e = 1, so the exponent is 16383 and the
        // significand is 2^63.
        exponent = binaryExponent - 1 + 16383;
        significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(significand >> (8 * i));
    const unsigned signAndExponent = unsigned(exponent) | (negative ? 0x8000u : 0u);
    bytes[8] = std::uint8_t(signAndExponent);
    bytes[9] = std::uint8_t(signAndExponent >> 8);
    return bytes;
}

}  // namespace tarn::script
