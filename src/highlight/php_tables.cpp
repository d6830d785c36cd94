#include "highlight/php_tables.h"

#include <algorithm>

namespace tarn::highlight {

namespace {

// Separated by single spaces.
constexpr std::string_view kReservedWordList =
    "__FILE__ __LINE__ and array break case cfunction class const continue default die do double "
    "echo else elseif empty endfor endif endswitch endwhile eval exit extends false float for "
    "foreach function global highlight_file highlight_string if include int integer isset list "
    "new object old_function or print real require return show_source static string switch true "
    "unset var while xor";

constexpr std::array<std::string_view, 56> kReservedWords = [] {
    std::array<std::string_view, 56> words{};
    std::string_view rest = kReservedWordList;
    for (std::string_view& word : words) {
        const std::size_t space = std::min(rest.find(' '), rest.size());
        word = rest.substr(0, space);
        rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    return words;
}();
static_assert(kReservedWords.back() == "xor");

constexpr std::size_t hashOf(std::string_view word) {
    std::size_t sum = 0;
    for (const char c : word)
        sum += kPhpCharValue[static_cast<unsigned char>(c)];
    return sum;
}

static_assert(hashOf("if") == 15 && hashOf("and") == 19 && hashOf("do") == 19 &&
              hashOf("echo") == 31 && hashOf("__FILE__") == 156 && hashOf("__LINE__") == 164 &&
              hashOf("old_function") == 164 && hashOf("highlight_string") == 206);

// Every reserved word at the slot of its hash: the words of slot h are words[first[h] ..
// first[h+1]).
struct KeywordSlots {
    std::array<std::string_view, kReservedWords.size()> words{};
    std::array<std::uint8_t, kPhpKeywordHashLimit + 1> first{};
};

constexpr KeywordSlots buildKeywordSlots() {
    KeywordSlots slots;
    slots.words = kReservedWords;
    std::sort(slots.words.begin(), slots.words.end(),
              [](std::string_view a, std::string_view b) { return hashOf(a) < hashOf(b); });
    std::size_t placed = 0;
    for (std::size_t hash = 0; hash <= kPhpKeywordHashLimit; ++hash) {
        slots.first[hash] = std::uint8_t(placed);
        while (placed < slots.words.size() && hashOf(slots.words[placed]) == hash)
            ++placed;
    }
    return slots;
}

constexpr KeywordSlots kKeywordSlots = buildKeywordSlots();

// Two bytes match when their hash values are equal: for the letters and the underscore of the
// reserved words that is equality without regard to case.
constexpr bool matches(std::string_view word, std::string_view reserved) {
    if (word.size() != reserved.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (kPhpCharValue[static_cast<unsigned char>(word[i])] !=
            kPhpCharValue[static_cast<unsigned char>(reserved[i])])
            return false;
    }
    return true;
}

// Every word has a slot below the limit, and a slot holds at most two words, so a word costs at
// most two comparisons.
constexpr bool keywordSlotsAreSound() {
    if (kKeywordSlots.first[kPhpKeywordHashLimit] != kReservedWords.size()) return false;
    for (std::size_t hash = 0; hash < kPhpKeywordHashLimit; ++hash) {
        if (kKeywordSlots.first[hash + 1] - kKeywordSlots.first[hash] > 2) return false;
    }
    return true;
}
static_assert(keywordSlotsAreSound());

}  // namespace

bool isPhpReservedWord(std::string_view word, std::size_t hash) {
    for (std::size_t i = kKeywordSlots.first[hash]; i < kKeywordSlots.first[hash + 1]; ++i) {
        if (matches(word, kKeywordSlots.words[i])) return true;
    }
    return false;
}

}  // namespace tarn::highlight
