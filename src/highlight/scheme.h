#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "highlight/custom_highlighter.h"
#include "highlight/highlighter_attributes.h"
#include "highlight/highlighter_link.h"
#include "highlight/regular_expression.h"

namespace tarn::highlight {

class MultiHighlighter;

// Lets a host adjust or reject a marker that a scheme's expression found: its 1-based position in
// the line, its length and its text may be changed. A marker whose text is empty or whose length
// is below 1 is dropped, and so is one that no longer lies in the line after the markers before
// it; the search goes on after the match as it was found.
using CheckMarkerHandler = std::function<void(MultiHighlighter& sender, int& startPos,
                                              int& markerLen, std::string& markerText, int line)>;

// A region of another language inside the document: it opens at a match of the start expression
// and closes at the next match of the end expression, and its text between the markers is
// coloured by the scheme's highlighter.
class Scheme {
public:
    Scheme(const Scheme&) = delete;
    Scheme& operator=(const Scheme&) = delete;

    bool caseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool caseSensitive);

    // An expression text that does not compile is refused with std::invalid_argument; the scheme
    // keeps the one it had.
    const std::string& startExpr() const { return startExpr_; }
    void setStartExpr(std::string_view expression);
    const std::string& endExpr() const { return endExpr_; }
    void setEndExpr(std::string_view expression);

    // Used, not owned. A highlighter through which the owning multi-language highlighter would
    // reach itself is refused with std::invalid_argument.
    CustomHighlighter* highlighter() const { return highlighter_.get(); }
    void setHighlighter(CustomHighlighter* highlighter);

    // The attribute of both markers, owned by the scheme.
    HighlighterAttributes& markerAttri() const { return *markerAttri_; }
    void setMarkerAttri(const HighlighterAttributes& attribute) { markerAttri_->assign(attribute); }

    const std::string& schemeName() const { return schemeName_; }
    void setSchemeName(std::string name) { schemeName_ = std::move(name); }
    // The scheme name, or "Scheme" while it has none.
    std::string displayName() const;

    const CheckMarkerHandler& onCheckStartMarker() const { return onCheckStartMarker_; }
    void setOnCheckStartMarker(CheckMarkerHandler handler);
    const CheckMarkerHandler& onCheckEndMarker() const { return onCheckEndMarker_; }
    void setOnCheckEndMarker(CheckMarkerHandler handler);

    // Takes over every property of the source.
    void assign(const Scheme& source);

    // The compiled expressions; none for an empty text.
    const RegularExpression* startExpression() const { return startExpression_.get(); }
    const RegularExpression* endExpression() const { return endExpression_.get(); }
    // Whether the marker search tries the scheme: it has both expressions and an enabled
    // highlighter.
    bool takesPartInMarkerSearch() const {
        const CustomHighlighter* highlighter = highlighter_.get();
        return startExpression_ && endExpression_ && highlighter && highlighter->enabled();
    }

private:
    friend class MultiHighlighter;  // the only maker of schemes
    explicit Scheme(MultiHighlighter& owner);

    std::unique_ptr<RegularExpression> compile(std::string_view expression) const;
    void setExpression(std::string& text, std::unique_ptr<RegularExpression>& compiled,
                       std::string_view expression);

    MultiHighlighter& owner_;
    bool caseSensitive_ = true;
    std::string startExpr_;
    std::string endExpr_;
    std::unique_ptr<RegularExpression> startExpression_;
    std::unique_ptr<RegularExpression> endExpression_;
    std::unique_ptr<HighlighterAttributes> markerAttri_;
    std::string schemeName_;
    CheckMarkerHandler onCheckStartMarker_;
    CheckMarkerHandler onCheckEndMarker_;
    HighlighterLink highlighter_;  // last: let go of before anything else goes
};

}  // namespace tarn::highlight
