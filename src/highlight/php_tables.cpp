#include "highlight/php_tables.h"

#include "highlight/keyword_slots.h"
#include "highlight/word_list.h"

namespace tarn::highlight {

namespace {

// Separated by single spaces.
constexpr std::string_view kReservedWordList =
    "__FILE__ __LINE__ and array break case cfunction class const continue default die do double "
    "echo else elseif empty endfor endif endswitch endwhile eval exit extends false float for "
    "foreach function global highlight_file highlight_string if include int integer isset list "
    "new object old_function or print real require return show_source static string switch true "
    "unset var while xor";

constexpr auto kReservedWords = wordsOf<wordCount(kReservedWordList)>(kReservedWordList);
static_assert(kReservedWords.size() == 56);

constexpr std::size_t hashOf(std::string_view word) {
    return sumOfValues(kPhpCharValue, word);
}

static_assert(hashOf("if") == 15 && hashOf("and") == 19 && hashOf("do") == 19 &&
              hashOf("echo") == 31 && hashOf("__FILE__") == 156 && hashOf("__LINE__") == 164 &&
              hashOf("old_function") == 164 && hashOf("highlight_string") == 206);

// Every reserved word at the slot of its hash.
constexpr KeywordSlots<std::string_view, kReservedWords.size(), kPhpKeywordHashLimit> kKeywordSlots(
    kReservedWords, hashOf);

// A slot holds at most two words, so a word costs at most two comparisons.
static_assert(kKeywordSlots.largestSlot() <= 2);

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

}  // namespace

bool isPhpReservedWord(std::string_view word, std::size_t hash) {
    return kKeywordSlots.find(hash, [word](std::string_view reserved) {
        return matches(word, reserved);
    }) != nullptr;
}

}  // namespace tarn::highlight
