#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Script names are case-insensitive: every table stores them folded to upper case (ASCII letters
// only) with this hash beside them, and compares the hashes before the names.
namespace tarn::script {

// Starts at 0; for each byte, rotate left by 7 bits and add the byte (modulo 2^32).
constexpr std::uint32_t nameHash(std::string_view name) {
    std::uint32_t hash = 0;
    for (const char c : name)
        hash = ((hash << 7) | (hash >> 25)) + static_cast<unsigned char>(c);
    return hash;
}

constexpr char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
constexpr char toLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string toUpperAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = toUpperAscii(c);
    return folded;
}

inline std::string toLowerAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = toLowerAscii(c);
    return folded;
}

}  // namespace tarn::script
