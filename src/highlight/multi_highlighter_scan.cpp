// The line scan of the multi-language highlighter: markers, pieces and their tokens.
#include <algorithm>
#include <climits>

#include "highlight/multi_highlighter.h"

namespace tarn::highlight {

// Lines end at their first NUL byte, for the marker search as for every scanner.
void MultiHighlighter::startLine(std::string_view text, int lineIndex) {
    line_ = text.substr(0, std::min<std::size_t>(text.find('\0'), INT_MAX));
    lineIndex_ = lineIndex;
    markers_.clear();
    if (defaultHighlighter()) findMarkers();
    nextMarker_ = 0;
    position_ = LinePosition::beforeFirstPiece;
    pieceOffset_ = 0;
    tokenStart_ = 0;
    tokenLength_ = 0;
    nextToken();
}

// Each search runs on the rest of the line after the previous marker as a subject of its own.
// With no scheme open, the first scheme (in order) whose start expression matches anywhere in
// the rest opens at its match; an open scheme closes at the first match of its end expression.
// A match of length 0 ends the search.
void MultiHighlighter::findMarkers() {
    plainStarts_.startLine(line_, schemes_);
    int open = openScheme_;
    std::size_t offset = 0;
    while (offset < line_.size()) {
        if (open >= 0) {
            const RegularExpression* end = scheme(open).endExpression();
            const auto match = end ? end->find(line_.substr(offset)) : std::nullopt;
            if (!match || match->length == 0) return;
            addMarker(open, offset, *match, false);
            offset += match->position + match->length;
            open = -1;
            continue;
        }
        for (int index = 0; index < schemeCount() && open < 0; ++index) {
            if (!scheme(index).takesPartInMarkerSearch()) continue;
            const auto match = findStart(index, offset);
            if (!match) continue;
            if (match->length == 0) return;
            addMarker(index, offset, *match, true);
            offset += match->position + match->length;
            open = index;
        }
        if (open < 0) return;
    }
}

// Plain-text start expressions are searched together, each only where the rest of the line has
// moved past its last match.
std::optional<RegularExpression::Match> MultiHighlighter::findStart(int index, std::size_t offset) {
    const RegularExpression& expression = *scheme(index).startExpression();
    if (expression.isPlainText()) return plainStarts_.find(static_cast<std::size_t>(index), offset);
    return expression.find(line_.substr(offset));
}

void MultiHighlighter::addMarker(int index, std::size_t offset, RegularExpression::Match match,
                                 bool opening) {
    std::size_t start = offset + match.position;
    std::size_t length = match.length;
    const Scheme& owner = scheme(index);
    const CheckMarkerHandler& check =
        opening ? owner.onCheckStartMarker() : owner.onCheckEndMarker();
    if (check) {
        int startPos = static_cast<int>(start) + 1;
        int markerLen = static_cast<int>(length);
        std::string markerText(line_.substr(start, length));
        check(*this, startPos, markerLen, markerText, lineIndex_);
        if (markerText.empty() || markerLen <= 0 || startPos < 1) return;
        start = static_cast<std::size_t>(startPos) - 1;
        length = static_cast<std::size_t>(markerLen);
    }
    // Markers follow each other within the line, so that tokens never overlap.
    const std::size_t previousEnd =
        markers_.empty() ? 0 : markers_.back().start + markers_.back().length;
    if (start < previousEnd || start > line_.size() || length > line_.size() - start) return;
    markers_.push_back({index, start, length, opening});
}

void MultiHighlighter::nextToken() {
    const std::size_t runPosition = tokenStart_ + tokenLength_;
    if (nextMarker_ < markers_.size() && markers_[nextMarker_].start <= runPosition) {
        const Marker& marker = markers_[nextMarker_];
        if (marker.opening) {
            setOpenScheme(marker.scheme);
            savedDefaultRange_ = defaultHighlighter()->currentRange();
            activeHighlighter().clearRange();
        }
        currentMarker_ = nextMarker_++;
        position_ = LinePosition::onMarker;
        tokenStart_ = marker.start;
        tokenLength_ = marker.length;
        tokenKind_ = 0;
        tokenAttribute_ = &scheme(marker.scheme).markerAttri();
        atLineEnd_ = false;
        return;
    }
    switch (position_) {
        case LinePosition::beforeFirstPiece:
            startPiece(0);
            break;
        case LinePosition::onMarker: {
            const Marker& marker = markers_[currentMarker_];
            if (!marker.opening) {
                setOpenScheme(-1);
                defaultHighlighter()->restoreRange(savedDefaultRange_);
            }
            startPiece(marker.start + marker.length);
            break;
        }
        case LinePosition::inPiece:
            activeHighlighter().nextToken();
            break;
    }
    takeActiveToken();
}

// Hands the text from the offset up to the next marker (or the line's end) to the active
// highlighter as a line of its own.
void MultiHighlighter::startPiece(std::size_t offset) {
    const std::size_t end =
        nextMarker_ < markers_.size() ? markers_[nextMarker_].start : line_.size();
    position_ = LinePosition::inPiece;
    pieceOffset_ = offset;
    activeHighlighter().startLine(line_.substr(offset, end - offset), lineIndex_);
}

// The active highlighter's token, placed in the whole line. Only a token of length 0 can end the
// line, so only then is the highlighter asked whether it does.
void MultiHighlighter::takeActiveToken() {
    const CustomHighlighter& active = activeHighlighter();
    const Token token = active.token();
    tokenStart_ = pieceOffset_ + static_cast<std::size_t>(token.start);
    tokenLength_ = static_cast<std::size_t>(token.length);
    tokenKind_ = token.kind;
    tokenAttribute_ = token.attribute;
    atLineEnd_ = token.length == 0 && active.atLineEnd();
}

}  // namespace tarn::highlight
