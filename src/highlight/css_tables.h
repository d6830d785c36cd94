#pragma once

#include <cstddef>
#include <string_view>

#include "highlight/byte_table.h"

namespace tarn::highlight {

// The value of a byte in a property name's hash: a letter its place in the alphabet (either
// case), every other byte 0, among them "-" and the digits.
inline constexpr ByteValues kCssCharValue = alphabetPositions();

// The property name that a word offers: the leading run of "-" and letters, then the decimal
// digits right after that run. Its hash sums the run's character values and the digits' values
// (0-9).
struct CssPropertyCandidate {
    std::size_t length;
    std::size_t hash;
};
CssPropertyCandidate cssPropertyCandidate(std::string_view text);

// Whether a candidate matches a property name of its length: each pair of bytes has the same
// character value, so letters match in either case and "-" and the digits all match each other.
bool sameCssCharValues(std::string_view candidate, std::string_view name);

// The known property names, separated by commas and spaces.
std::string_view cssPropertyList();

}  // namespace tarn::highlight
