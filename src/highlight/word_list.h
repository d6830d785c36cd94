#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tarn::highlight {

// Calls visit(word) for each word of a list whose words are separated by spaces, in order.
template <class Visit>
constexpr void forEachWord(std::string_view list, Visit visit) {
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(' '), list.size());
        if (end > 0) visit(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

constexpr std::size_t wordCount(std::string_view list) {
    std::size_t count = 0;
    forEachWord(list, [&](std::string_view) { ++count; });
    return count;
}

// The words of a list separated by spaces; count must be their number.
template <std::size_t count>
constexpr std::array<std::string_view, count> wordsOf(std::string_view list) {
    std::array<std::string_view, count> words{};
    std::size_t next = 0;
    forEachWord(list, [&](std::string_view word) { words[next++] = word; });
    return words;
}

}  // namespace tarn::highlight
