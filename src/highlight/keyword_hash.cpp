/*
 * Keeps keywords in chains per hash value, sorted by length so that a lookup can stop early, and
 * splits a keyword list into words for whoever fills such chains.
 */
#include "highlight/keyword_hash.h"

#include <algorithm>
#include <stdexcept>

#include "highlight/text_compare.h"

namespace tarn::highlight {

void KeywordHashEntryList::add(std::size_t hash, std::string keyword, int kind) {
    // Grows the table so the hash has a chain; the chains in between stay empty.
    if (hash >= chains_.size()) chains_.resize(hash + 1);
    std::vector<KeywordHashEntry>& chain = chains_[hash];
    for (const KeywordHashEntry& entry : chain) {
        if (equalIgnoringCase(entry.keyword, keyword))
            throw std::invalid_argument("Keyword \"" + entry.keyword + "\" already in list");
    }
    // Inserting before the first longer keyword keeps the chain ordered by length, with equal
    // lengths in the order they were added: adding "else", "do" and "if" to one chain gives do,
    // if, else.
    const auto firstLonger = std::find_if(chain.begin(), chain.end(), [&](const auto& entry) {
        return entry.keyword.size() > keyword.size();
    });
    chain.insert(firstLonger, {std::move(keyword), kind});
}

const std::vector<KeywordHashEntry>& KeywordHashEntryList::chain(std::size_t hash) const {
    static const std::vector<KeywordHashEntry> kEmpty;
    // A hash past the table gets one shared empty chain rather than an out-of-range read.
    return hash < chains_.size() ? chains_[hash] : kEmpty;
}

void forEachKeyword(int kind, std::string_view list, const CharSet& wordChars,
                    const std::function<void(std::string_view word, int kind)>& handler) {
    if (!handler) return;
    std::size_t position = 0;
    while (position < list.size()) {
        while (position < list.size() &&
               !wordChars.contains(static_cast<unsigned char>(list[position])))
            ++position;
        const std::size_t start = position;
        while (position < list.size() &&
               wordChars.contains(static_cast<unsigned char>(list[position])))
            ++position;
        // Separators at the start or end of the list leave an empty run, which is not passed on as
        // a word.
        if (position > start) handler(list.substr(start, position - start), kind);
    }
}

}  // namespace tarn::highlight
