#pragma once

#include <cstddef>
#include <string_view>

namespace tarn::highlight {

// The letters A-Z as a-z, every other byte as it is: names and markers ignore the case of ASCII
// letters only, whatever the code page of the text.
constexpr char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the texts are the same bytes. A loop rather than memcmp: the texts compared are short,
// and most that differ do so in their length or first bytes.
constexpr bool sameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Whether the texts are equal when ASCII letters count the same in either case.
constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    }
    return true;
}

}  // namespace tarn::highlight
