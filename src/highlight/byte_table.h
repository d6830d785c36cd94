#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarn::highlight {

// A set of byte values as one flag per byte: the inner loops of the scanners answer "does this
// byte go on?" with a single load.
using ByteTable = std::array<bool, 256>;

// The bytes for which the predicate holds.
template <class Predicate>
constexpr ByteTable byteTable(Predicate predicate) {
    ByteTable table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = predicate(static_cast<unsigned char>(byte));
    return table;
}

// What each byte starts as the first byte of a token. Every language has the classes `end` (NUL),
// `lineBreak` (LF and CR) and `spaceRun` (the other bytes up to the space); every other byte is
// `otherwise` here, for the language to mark its own classes on top.
template <class ByteClass>
constexpr std::array<ByteClass, 256> byteClasses(ByteClass otherwise) {
    std::array<ByteClass, 256> classes{};
    for (unsigned byte = 0; byte < 256; ++byte)
        classes[byte] = byte <= ' ' ? ByteClass::spaceRun : otherwise;
    classes[0] = ByteClass::end;
    classes['\n'] = ByteClass::lineBreak;
    classes['\r'] = ByteClass::lineBreak;
    return classes;
}

// A number for every byte value: the weights of a keyword hash.
using ByteValues = std::array<std::uint8_t, 256>;

// Each letter its place in the alphabet in either case (A and a 1 ... Z and z 26), every other
// byte 0: what the keyword hashes of the languages start from.
constexpr ByteValues alphabetPositions() {
    ByteValues values{};
    for (std::size_t letter = 0; letter < 26; ++letter) {
        values['A' + letter] = static_cast<std::uint8_t>(letter + 1);
        values['a' + letter] = static_cast<std::uint8_t>(letter + 1);
    }
    return values;
}

// The sum of the values of the text's bytes.
constexpr std::size_t sumOfValues(const ByteValues& values, std::string_view text) {
    std::size_t sum = 0;
    for (const char c : text)
        sum += values[static_cast<unsigned char>(c)];
    return sum;
}

// The end of the text (NUL), a line feed or a carriage return: where a scan that keeps to one
// line stops.
constexpr bool endsLine(unsigned char c) {
    return c == 0 || c == '\n' || c == '\r';
}

constexpr bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes of a word in the script languages: ASCII letters, digits and the underscore.
constexpr bool isAsciiWordByte(unsigned char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '_';
}

constexpr bool isHexadecimalLetter(unsigned char c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr bool isHexadecimalDigit(unsigned char c) {
    return isDigit(c) || isHexadecimalLetter(c);
}

}  // namespace tarn::highlight
