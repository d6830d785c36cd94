#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/change_sender.h"
#include "highlight/char_set.h"
#include "highlight/handler_chain.h"
#include "highlight/highlighter_attributes.h"

namespace tarn::highlight {

template <class Which, std::size_t count>
class AttributeTable;

// The state a highlighter carries from the end of one line into the next. A host stores it per
// line, compares it for equality and hands it back, never reading into it.
using Range = std::int32_t;
// The range of a line that was never scanned; no highlighter produces it.
inline constexpr Range kUnscannedRange = -1;

// Attribute kinds a host can ask for without knowing the language.
enum class GenericAttribute { comment, identifier, keyword, string, whitespace, symbol };

// One token of the current line, as a host pulls it.
struct Token {
    int start;  // 0-based offset in the text given to startLine
    int length;
    int kind;                                // the highlighter's own token kind number
    const HighlighterAttributes* attribute;  // none: drawn with the host's own colours
};

// The contract between a host (the editor, the printing) and a highlighter. A line is scanned as:
//   clearRange() for the first line, or restoreRange(range stored for the previous line);
//   startLine(text, lineIndex);
//   while (!atLineEnd()) { read the token; nextToken(); }
//   currentRange() gives the range to store for the line.
// The tokens cover the line without gaps up to its end or its first NUL byte, where a token of
// length 0 ends the line. The highlighter keeps a view of the text: the caller keeps the bytes
// alive and unchanged until the next startLine.
class CustomHighlighter {
public:
    using ChangeHandler = std::function<void(const ChangeSender& sender)>;
    using RemovalHandler = std::function<void(const CustomHighlighter& removed)>;

    CustomHighlighter() = default;
    // Tells every removal handler that this highlighter goes away.
    virtual ~CustomHighlighter();
    CustomHighlighter(const CustomHighlighter&) = delete;
    CustomHighlighter& operator=(const CustomHighlighter&) = delete;

    // The attributes in the case-insensitive order of their names.
    virtual int attributeCount() const;
    // The attribute at the index, or none outside 0 .. attributeCount() - 1.
    virtual HighlighterAttributes* attributeAt(int index) const;
    virtual HighlighterAttributes* defaultAttribute(GenericAttribute kind) const = 0;

    virtual std::string defaultFilter() const;
    virtual void setDefaultFilter(std::string filter);
    // Whether the file-dialog filter differs from the language's built-in one.
    virtual bool isDefaultFilterStored() const;
    virtual CharSet identifierChars() const;
    virtual std::string sampleText() const;
    virtual void setSampleText(std::string text);
    virtual std::string languageName() const;

    virtual bool atLineEnd() const = 0;
    virtual Range currentRange() const;
    virtual std::string_view tokenText() const = 0;
    virtual const HighlighterAttributes* tokenAttribute() const = 0;
    virtual int tokenKind() const = 0;
    virtual int tokenStart() const = 0;
    virtual void nextToken() = 0;
    // Begins a line and positions on its first token.
    virtual void startLine(std::string_view text, int lineIndex) = 0;
    virtual void restoreRange(Range range);
    // Puts the highlighter into its state for the first line.
    virtual void clearRange();

    // The current token in one piece: what a host reads of each token, in one call.
    virtual Token token() const;
    void scanToLineEnd();

    const CharSet& wordBreakChars() const { return wordBreakChars_; }
    void setWordBreakChars(const CharSet& chars) { wordBreakChars_ = chars; }
    // What a host treats as the characters of a word.
    CharSet wordChars() const { return identifierChars().without(wordBreakChars_); }

    // A disabled highlighter is not used for painting and is skipped as a scheme's highlighter.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    HandlerId addChangeHandler(ChangeHandler handler);
    void removeChangeHandler(HandlerId id);
    // Calls every change handler with the sender.
    void attributesChanged(const ChangeSender& sender) const;

    HandlerId addRemovalHandler(RemovalHandler handler);
    void removeRemovalHandler(HandlerId id);

    // Takes over the source's colours for the attributes of the same name (exact case), its sample
    // text if it is of the same class, its word-break set, filter and enabled state.
    void assign(const CustomHighlighter& source);

protected:
    // Adds an attribute under its name; the highlighter owns it. A name that is already listed
    // (ignoring case) is refused with std::invalid_argument.
    HighlighterAttributes& registerAttribute(std::unique_ptr<HighlighterAttributes> attribute);
    // Reports every later change of an attribute through attributesChanged and takes the current
    // colours and styles as the attributes' defaults. Called last by a constructor.
    void bindAttributeChanges();

private:
    // Registers the attributes of a concrete highlighter.
    template <class Which, std::size_t count>
    friend class AttributeTable;

    std::vector<std::unique_ptr<HighlighterAttributes>> attributes_;  // sorted by name
    HandlerChain<const ChangeSender&> changeChain_;
    HandlerChain<const CustomHighlighter&> removalChain_;
    bool enabled_ = true;
    CharSet wordBreakChars_{"!\"'()*+,-./:;=?[\\]^{|}"};
    std::string defaultFilter_;
};

}  // namespace tarn::highlight
