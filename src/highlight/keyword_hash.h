#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/char_set.h"

namespace tarn::highlight {

// One keyword of a hash chain and the token kind it gives.
struct KeywordHashEntry {
    std::string keyword;
    int kind;
};

// Keywords in chains indexed by hash value; each chain is ordered by keyword length, keywords of
// equal length in the order they were added, so a lookup stops at the first longer keyword.
class KeywordHashEntryList {
public:
    // Adds the keyword to the chain at the hash value. A keyword that the chain already holds
    // (compared without regard to ASCII case) is refused with std::invalid_argument:
    // "Keyword \"%s\" already in list", naming the listed keyword.
    void add(std::size_t hash, std::string keyword, int kind);

    // The kind of the first keyword of the candidate's length in the chain at the hash value that
    // `accepts(candidate, keyword)` accepts, or nothing.
    template <class Comparison>
    std::optional<int> find(std::size_t hash, std::string_view candidate,
                            Comparison accepts) const {
        if (hash >= chains_.size()) return std::nullopt;
        for (const KeywordHashEntry& entry : chains_[hash]) {
            if (entry.keyword.size() > candidate.size()) break;
            if (entry.keyword.size() == candidate.size() && accepts(candidate, entry.keyword))
                return entry.kind;
        }
        return std::nullopt;
    }

    // The chain at the hash value, shortest keywords first.
    const std::vector<KeywordHashEntry>& chain(std::size_t hash) const;

    void clear() { chains_.clear(); }

private:
    std::vector<std::vector<KeywordHashEntry>> chains_;
};

// Calls handler(word, kind) for each word of the list in order. A word is a maximal run of bytes
// in wordChars; every other byte separates words.
void forEachKeyword(int kind, std::string_view list, const CharSet& wordChars,
                    const std::function<void(std::string_view word, int kind)>& handler);

}  // namespace tarn::highlight
