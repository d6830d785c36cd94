#include "highlight/literal_pattern.h"

#include "highlight/byte_table.h"

namespace tarn::highlight {

namespace {

constexpr std::string_view kMetaCharacters = "\\^$.[|()?*+{";

}  // namespace

std::optional<std::string> literalPatternText(std::string_view pattern) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '\\') {
            if (kMetaCharacters.find(c) != std::string_view::npos) return std::nullopt;
            text += c;
            continue;
        }
        // A backslash before ASCII punctuation or a space takes its meaning away; before a
        // letter, a digit or any other byte it may mean something else.
        if (i + 1 == pattern.size()) return std::nullopt;
        const auto escaped = static_cast<unsigned char>(pattern[++i]);
        if (escaped < 0x20 || escaped > 0x7E || isAsciiLetter(escaped) || isDigit(escaped))
            return std::nullopt;
        text += static_cast<char>(escaped);
    }
    return text;
}

}  // namespace tarn::highlight
