#include "script/compiler/script_token_kind.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "script/name_hash.h"

namespace tarn::script::compiler {
namespace {

struct KindEntry {
    ScriptTokenKind kind;
    std::string_view name;
    std::string_view word;
};

constexpr KindEntry kKinds[] = {
#define TARN_SCRIPT_TOKEN_KIND_ENTRY(name, number, word) {name, #name, word},
    TARN_SCRIPT_TOKEN_KINDS(TARN_SCRIPT_TOKEN_KIND_ENTRY)
#undef TARN_SCRIPT_TOKEN_KIND_ENTRY
};

// Every number is listed once and in order, so a kind's number indexes the table.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i].kind != i) return false;
    return true;
}
static_assert(numberedInOrder());

// A keyword kind is "kw" and its word in mixed case ("kwDownto" for "DOWNTO"); every other kind
// is "tk" without a word.
constexpr bool wordsMatchNames() {
    for (const KindEntry& entry : kKinds) {
        if (!entry.name.starts_with("kw")) {
            if (!entry.name.starts_with("tk") || !entry.word.empty()) return false;
            continue;
        }
        const std::string_view spelled = entry.name.substr(2);
        if (spelled.empty() || spelled.size() != entry.word.size()) return false;
        if (spelled[0] != entry.word[0]) return false;
        for (std::size_t i = 1; i < spelled.size(); ++i)
            if (spelled[i] != toLowerAscii(entry.word[i])) return false;
    }
    return true;
}
static_assert(wordsMatchNames());

struct Keyword {
    std::string_view word;
    ScriptTokenKind kind;
};

constexpr bool hasWord(const KindEntry& entry) {
    return !entry.word.empty();
}

constexpr std::size_t kKeywordCount =
    static_cast<std::size_t>(std::count_if(std::begin(kKinds), std::end(kKinds), hasWord));
static_assert(kKeywordCount == 63);

// An open-addressing table of the keywords by name hash, a quarter full, so that most words are
// settled by one comparison or one empty slot.
constexpr std::size_t kKeywordSlots = 256;

constexpr std::size_t keywordSlot(std::uint32_t upperCaseHash) {
    return (upperCaseHash * 0x9E3779B1u) >> 24;
}

constexpr std::array<Keyword, kKeywordSlots> kKeywordTable = [] {
    std::array<Keyword, kKeywordSlots> table{};
    for (const KindEntry& entry : kKinds) {
        if (!hasWord(entry)) continue;
        std::size_t slot = keywordSlot(nameHash(entry.word));
        while (!table[slot].word.empty())
            slot = (slot + 1) % kKeywordSlots;
        table[slot] = {entry.word, entry.kind};
    }
    return table;
}();

constexpr bool keywordsAreDistinct() {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        for (std::size_t j = i + 1; j < std::size(kKinds); ++j)
            if (hasWord(kKinds[i]) && kKinds[i].word == kKinds[j].word) return false;
    return true;
}
static_assert(keywordsAreDistinct(), "a keyword is listed twice");

constexpr std::size_t kLongestKeyword = [] {
    std::size_t longest = 0;
    for (const KindEntry& entry : kKinds)
        longest = std::max(longest, entry.word.size());
    return longest;
}();

}  // namespace

const char* scriptTokenKindName(std::uint8_t kind) {
    return kind < std::size(kKinds) ? kKinds[kind].name.data() : "";
}

ScriptTokenKind keywordKind(std::string_view word) {
    // A word longer than every keyword is none; a shorter one is folded without allocating.
    if (word.size() > kLongestKeyword) return tkIdentifier;
    std::array<char, kLongestKeyword> buffer;
    std::transform(word.begin(), word.end(), buffer.begin(),
                   [](char c) { return toUpperAscii(c); });
    const std::string_view upperCase(buffer.data(), word.size());
    for (std::size_t slot = keywordSlot(nameHash(upperCase));; slot = (slot + 1) % kKeywordSlots) {
        const Keyword& keyword = kKeywordTable[slot];
        if (keyword.word.empty()) return tkIdentifier;
        if (keyword.word == upperCase) return keyword.kind;
    }
}

}  // namespace tarn::script::compiler
