#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarn::highlight {

// The bytes of a word, a variable name and an accessor name: digits, letters and the underscore.
inline constexpr std::array<bool, 256> kPhpWordByte = [] {
    std::array<bool, 256> word{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        word[byte] = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= 'a' && byte <= 'z') || byte == '_';
    }
    return word;
}();

// The value of a byte in a word's hash: a letter its place in the alphabet (either case), the
// underscore 31, every other byte (digits included) 0.
inline constexpr std::array<std::uint8_t, 256> kPhpCharValue = [] {
    std::array<std::uint8_t, 256> values{};
    values['_'] = 31;
    for (int letter = 0; letter < 26; ++letter) {
        values[std::size_t('A' + letter)] = std::uint8_t(letter + 1);
        values[std::size_t('a' + letter)] = std::uint8_t(letter + 1);
    }
    return values;
}();

// Reserved words have hashes below this; a word at or above it is an identifier without any
// comparison.
inline constexpr std::size_t kPhpKeywordHashLimit = 207;

// Whether the word, whose hash is below kPhpKeywordHashLimit, is a reserved word. Letters match
// in either case.
bool isPhpReservedWord(std::string_view word, std::size_t hash);

}  // namespace tarn::highlight
