#pragma once

#include <cstddef>
#include <string_view>

#include "highlight/byte_table.h"

namespace tarn::highlight {

// The value of a byte in a tag name's hash: "!" 123, "/" 122, a letter its place in the alphabet
// (either case), every other byte 0.
inline constexpr ByteValues kHtmlCharValue = [] {
    ByteValues values = alphabetPositions();
    values['!'] = 123;
    values['/'] = 122;
    return values;
}();

// Tag names have hashes below this; a candidate at or above it is never looked up.
inline constexpr std::size_t kHtmlTagHashLimit = 251;

// The tag name that a line offers after "<": the leading run of "!", "/" and letters, then the
// decimal digits right after that run. Its hash sums the run's character values and the digits'
// values (0-9); it stops growing at kHtmlTagHashLimit, since every such hash answers alike.
struct HtmlTagCandidate {
    std::size_t length;
    std::size_t hash;
};
HtmlTagCandidate htmlTagCandidate(std::string_view text);

// Whether the candidate is a known tag name, opening or closing. Letters match in either case and
// any digit matches any digit. The hash must be below kHtmlTagHashLimit.
bool isHtmlTagName(std::string_view candidate, std::size_t hash);

// The length of the named character reference ("&name;", names compared exactly) that the text
// starts with, or 0 when it starts with none.
std::size_t htmlNamedReferenceLength(std::string_view text);

}  // namespace tarn::highlight
