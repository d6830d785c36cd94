#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarn::highlight {

// A set of byte values: the identifier and word-break characters of a highlighter. Usable in
// constant expressions, so a highlighter's sets are built at compile time.
class CharSet {
public:
    constexpr CharSet() = default;
    // The set of every byte listed in the text.
    constexpr explicit CharSet(std::string_view bytes) {
        for (const char c : bytes)
            insert(static_cast<unsigned char>(c));
    }

    constexpr bool contains(unsigned char byte) const {
        return (words_[byte >> 6] >> (byte & 63)) & 1;
    }
    constexpr CharSet& insert(unsigned char byte) {
        words_[byte >> 6] |= std::uint64_t{1} << (byte & 63);
        return *this;
    }
    // Adds every byte from first to last, both included.
    constexpr CharSet& insertRange(unsigned char first, unsigned char last) {
        for (unsigned byte = first; byte <= last; ++byte)
            insert(static_cast<unsigned char>(byte));
        return *this;
    }
    constexpr CharSet without(const CharSet& other) const {
        CharSet result;
        for (std::size_t i = 0; i < words_.size(); ++i)
            result.words_[i] = words_[i] & ~other.words_[i];
        return result;
    }

    constexpr bool operator==(const CharSet&) const = default;

private:
    std::array<std::uint64_t, 4> words_{};
};

// The digits, the underscore and the letters of Latin-1: A-Z, a-z and 192-255 but the signs 215
// and 247. What most languages, and the editor without a highlighter, take as word characters.
inline constexpr CharSet kLatin1IdentifierChars = CharSet{"_"}
                                                      .insertRange('0', '9')
                                                      .insertRange('A', 'Z')
                                                      .insertRange('a', 'z')
                                                      .insertRange(192, 214)
                                                      .insertRange(216, 246)
                                                      .insertRange(248, 255);

}  // namespace tarn::highlight
