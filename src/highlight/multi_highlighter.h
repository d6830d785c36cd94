#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/custom_highlighter.h"
#include "highlight/highlighter_link.h"
#include "highlight/placeholder_highlighter.h"
#include "highlight/plain_start_search.h"
#include "highlight/scheme.h"

namespace tarn::highlight {

enum class RangeOperation {
    ropRead = 0,   // put the range to store into the value
    ropWrite = 1,  // restore the state from the value
};

// Replaces the built-in packing of the range.
using CustomRangeHandler =
    std::function<void(const MultiHighlighter& sender, RangeOperation operation, Range& range)>;

// Colours a document with a default highlighter and, inside regions opened and closed by the
// markers of its schemes, with the schemes' highlighters. Each line is cut at its markers; each
// piece goes to the highlighter responsible for it as a line of its own, and the markers are
// tokens of their own (kind 0) in their scheme's marker attribute. The range packs the open
// scheme with the ranges of the default and the open scheme's highlighter.
class MultiHighlighter : public CustomHighlighter {
public:
    MultiHighlighter();
    ~MultiHighlighter() override;

    // The schemes, in priority order: the first whose start expression matches anywhere in the
    // rest of a line opens there.
    int schemeCount() const { return static_cast<int>(schemes_.size()); }
    Scheme& scheme(int index) const { return *schemes_[static_cast<std::size_t>(index)]; }
    Scheme& addScheme();
    void clearSchemes();
    // Replaces the schemes by copies of the source's.
    void assignSchemes(const MultiHighlighter& source);

    // Used, not owned. The highlighter itself, or one through which it would reach itself, is
    // refused with std::invalid_argument.
    CustomHighlighter* defaultHighlighter() const { return defaultHighlighter_.get(); }
    void setDefaultHighlighter(CustomHighlighter* highlighter);

    const std::string& defaultLanguageName() const { return defaultLanguageName_; }
    void setDefaultLanguageName(std::string name) { defaultLanguageName_ = std::move(name); }

    void setOnCustomRange(CustomRangeHandler handler);

    // The marker attributes of the schemes, then the default highlighter's attributes, then
    // those of each scheme's highlighter in scheme order (a shared one is listed for each).
    int attributeCount() const override;
    HighlighterAttributes* attributeAt(int index) const override;
    HighlighterAttributes* defaultAttribute(GenericAttribute kind) const override;
    CharSet identifierChars() const override;
    std::string sampleText() const override { return sampleText_; }
    void setSampleText(std::string text) override { sampleText_ = std::move(text); }
    std::string languageName() const override;

    // The current token is taken whole when the scan moves on, so reading it asks no other
    // highlighter.
    bool atLineEnd() const override { return atLineEnd_; }
    Range currentRange() const override;
    std::string_view tokenText() const override { return line_.substr(tokenStart_, tokenLength_); }
    const HighlighterAttributes* tokenAttribute() const override { return tokenAttribute_; }
    int tokenKind() const override { return tokenKind_; }
    int tokenStart() const override { return static_cast<int>(tokenStart_); }
    Token token() const override {
        return {static_cast<int>(tokenStart_), static_cast<int>(tokenLength_), tokenKind_,
                tokenAttribute_};
    }
    void nextToken() override;
    void startLine(std::string_view text, int lineIndex) override;
    void restoreRange(Range range) override;
    void clearRange() override;

private:
    friend class Scheme;

    enum class RangeProcedure { compact, nested, custom };
    enum class LinePosition { beforeFirstPiece, onMarker, inPiece };

    struct Marker {
        int scheme;
        std::size_t start;  // 0-based offset in the line
        std::size_t length;
        bool opening;
    };

    // The highlighter of the text at the current position: the open scheme's, else the default
    // one; a stand-in that makes each piece one token without attribute where there is none.
    CustomHighlighter& activeHighlighter() const { return *activeHighlighter_; }
    CustomHighlighter* schemeHighlighter(int index) const;
    // Opens the scheme (-1: none) and chooses the active highlighter anew.
    void setOpenScheme(int index);

    void findMarkers();
    std::optional<RegularExpression::Match> findStart(int index, std::size_t offset);
    void addMarker(int index, std::size_t offset, RegularExpression::Match match, bool opening);
    void startPiece(std::size_t offset);
    void takeActiveToken();

    Range readCompactRange() const;
    void writeCompactRange(Range range);
    Range readNestedRange() const;
    void writeNestedRange(Range range);

    // A scheme's highlighter changed to the given one.
    void schemeHighlighterChanged(const CustomHighlighter* highlighter);
    // Re-chooses how ranges are packed; answers whether that changed (and was reported).
    bool chooseRangeProcedure();
    // Whether the highlighter is this one or reaches it as a default or scheme highlighter.
    bool leadsBackHere(const CustomHighlighter* highlighter) const;
    // The schemes as a whole changed: their tokens and ranges may differ now.
    void schemesChanged();
    // Drops the current line, so that nothing is read from a highlighter that was replaced.
    void forgetLine();

    std::vector<std::unique_ptr<Scheme>> schemes_;
    HighlighterLink defaultHighlighter_;
    mutable PlaceholderHighlighter plainHighlighter_;
    std::string defaultLanguageName_;
    std::string sampleText_;
    CustomRangeHandler onCustomRange_;
    RangeProcedure rangeProcedure_ = RangeProcedure::compact;
    bool destroying_ = false;

    // The current line.
    std::string_view line_;
    int lineIndex_ = 0;
    std::vector<Marker> markers_;
    std::size_t nextMarker_ = 0;
    std::size_t currentMarker_ = 0;  // while on a marker
    LinePosition position_ = LinePosition::beforeFirstPiece;
    std::size_t pieceOffset_ = 0;
    // The current token, kept field by field: copies of a whole Token through memory stall on
    // the way the highlighters write it.
    std::size_t tokenStart_ = 0;
    std::size_t tokenLength_ = 0;
    int tokenKind_ = 0;
    const HighlighterAttributes* tokenAttribute_ = nullptr;
    bool atLineEnd_ = false;

    // The state that ranges carry.
    int openScheme_ = -1;
    Range savedDefaultRange_ = 0;
    CustomHighlighter* activeHighlighter_ = &plainHighlighter_;
    PlainStartSearch plainStarts_;
};

}  // namespace tarn::highlight
