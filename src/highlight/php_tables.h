#pragma once

#include <cstddef>
#include <string_view>

#include "highlight/byte_table.h"

namespace tarn::highlight {

// The bytes of a word, a variable name and an accessor name: digits, letters and the underscore.
inline constexpr ByteTable kPhpWordByte = byteTable(isAsciiWordByte);

// The value of a byte in a word's hash: a letter its place in the alphabet (either case), the
// underscore 31, every other byte (digits included) 0.
inline constexpr ByteValues kPhpCharValue = [] {
    ByteValues values = alphabetPositions();
    values['_'] = 31;
    return values;
}();

// Reserved words have hashes below this; a word at or above it is an identifier without any
// comparison.
inline constexpr std::size_t kPhpKeywordHashLimit = 207;

// Whether the word, whose hash is below kPhpKeywordHashLimit, is a reserved word. Letters match
// in either case.
bool isPhpReservedWord(std::string_view word, std::size_t hash);

}  // namespace tarn::highlight
