/*
 * Finds, for each scheme whose start expression is plain text, its leftmost match in the rest of
 * the line, with all such schemes searched in one shared pass. Results are kept in found_ as
 * positions within the whole line, so one pass can answer many later offsets. A new pass runs only
 * when the scheme asked for was never searched or its match lies before the offset. The tables of
 * leading bytes are built on the first pass after schemesChanged and then reused for every later
 * line.
 */
#include "highlight/plain_start_search.h"

namespace tarn::highlight {

void PlainStartSearch::startLine(std::string_view line, const Schemes& schemes) {
    line_ = line;
    schemes_ = &schemes;
    // Every slot starts unsearched, because positions found in the previous line mean nothing
    // here.
    found_.assign(schemes.size(), {});
}

std::optional<RegularExpression::Match> PlainStartSearch::find(std::size_t index,
                                                               std::size_t offset) {
    if (needsSearch(found_[index], offset)) searchFrom(offset);
    const Found& found = found_[index];
    if (found.position == std::string_view::npos) return std::nullopt;
    // The whole-line position becomes one counted from the offset: a match at 12 asked for from
    // offset 5 gives 7. needsSearch has already excluded positions before the offset.
    return RegularExpression::Match{found.position - offset, found.length};
}

void PlainStartSearch::searchFrom(std::size_t offset) {
    pending_.clear();
    for (std::size_t index = 0; index < schemes_->size(); ++index) {
        const Scheme& scheme = *(*schemes_)[index];
        // Schemes whose stored result still holds, and schemes outside the marker search, keep
        // what they have.
        if (!needsSearch(found_[index], offset) || !scheme.takesPartInMarkerSearch()) continue;
        if (const PlainText* text = scheme.startExpression()->plainText())
            pending_.push_back({index, text});
    }
    if (!leadingBytesKnown_) gatherLeadingBytes();
    const std::size_t end = line_.size();
    for (std::size_t at = offset; !pending_.empty(); ++at) {
        while (at < end && !firstBytes_[static_cast<unsigned char>(line_[at])])
            ++at;
        if (at == end) break;
        // At the last byte of the line there is no second byte to test, so only occursAt decides.
        if (at + 1 < end && !secondBytes_[static_cast<unsigned char>(line_[at + 1])]) continue;
        for (std::size_t i = 0; i < pending_.size();) {
            const Pending& pending = pending_[i];
            if (!pending.text->occursAt(line_, at)) {
                ++i;
                continue;
            }
            found_[pending.scheme] = {true, at, pending.text->size()};
            // The found entry is replaced by the last one, and i stays put so that the moved entry
            // is tested at this same place.
            pending_[i] = pending_.back();
            pending_.pop_back();
        }
    }
    // Texts still pending occur nowhere in the rest of the line, and so they occur at no later
    // offset either.
    for (const Pending& pending : pending_)
        found_[pending.scheme] = {true, std::string_view::npos, 0};
}

// Of every plain start expression, whether its scheme takes part now or not: that set does not
// change with a highlighter switched on or off.
void PlainStartSearch::gatherLeadingBytes() {
    firstBytes_.fill(false);
    secondBytes_.fill(false);
    for (const auto& scheme : *schemes_) {
        const RegularExpression* start = scheme->startExpression();
        const PlainText* text = start ? start->plainText() : nullptr;
        if (!text) continue;
        const CharSet firsts = text->bytesAt(0);
        const CharSet seconds = text->bytesAt(1);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto c = static_cast<unsigned char>(byte);
            firstBytes_[c] = firstBytes_[c] || firsts.contains(c);
            secondBytes_[c] = secondBytes_[c] || seconds.contains(c);
        }
    }
    leadingBytesKnown_ = true;
}

}  // namespace tarn::highlight
