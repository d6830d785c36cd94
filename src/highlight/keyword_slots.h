#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarn::highlight {

// Keywords laid out at the slots of their hash values, built at compile time: a lookup compares a
// candidate only with the keywords of its own slot. A keyword whose hash has no slot stops the
// compilation.
template <class Keyword, std::size_t keywordCount, std::size_t slotCount>
class KeywordSlots {
public:
    // Places the keywords by a counting sort, which keeps the steps of the constant evaluation
    // few; keywords of one slot keep their order.
    template <class Hash>
    constexpr KeywordSlots(const std::array<Keyword, keywordCount>& keywords, Hash hashOf) {
        std::array<std::size_t, slotCount + 1> next{};
        for (const Keyword& keyword : keywords)
            ++next[hashOf(keyword) + 1];
        for (std::size_t hash = 1; hash <= slotCount; ++hash)
            next[hash] += next[hash - 1];
        for (std::size_t hash = 0; hash <= slotCount; ++hash)
            first_[hash] = static_cast<std::uint16_t>(next[hash]);
        for (const Keyword& keyword : keywords)
            keywords_[next[hashOf(keyword)]++] = keyword;
    }

    // The keywords whose hash is the given one, which must be below slotCount.
    constexpr std::span<const Keyword> slot(std::size_t hash) const {
        return {keywords_.data() + first_[hash], keywords_.data() + first_[hash + 1]};
    }

    // The first keyword of the hash's slot that matches(keyword) accepts, or none.
    template <class Matches>
    constexpr const Keyword* find(std::size_t hash, Matches matches) const {
        for (const Keyword& keyword : slot(hash)) {
            if (matches(keyword)) return &keyword;
        }
        return nullptr;
    }

    constexpr std::size_t largestSlot() const {
        std::size_t largest = 0;
        for (std::size_t hash = 0; hash < slotCount; ++hash)
            largest = std::max(largest, slot(hash).size());
        return largest;
    }

    // Whether no slot holds two keywords that clash(a, b) rules out side by side, such as two that
    // a candidate could match both: then the order of the comparisons in a slot never matters.
    template <class Clash>
    constexpr bool noTwoInASlot(Clash clash) const {
        for (std::size_t hash = 0; hash < slotCount; ++hash) {
            const std::span<const Keyword> keywords = slot(hash);
            for (std::size_t i = 0; i < keywords.size(); ++i) {
                for (std::size_t j = i + 1; j < keywords.size(); ++j) {
                    if (clash(keywords[i], keywords[j])) return false;
                }
            }
        }
        return true;
    }

private:
    std::array<Keyword, keywordCount> keywords_{};
    std::array<std::uint16_t, slotCount + 1> first_{};
};

}  // namespace tarn::highlight
