/*
 * Splits HTML lines into tokens: text, character references, tag names, attributes, values and
 * comments. nextToken picks a scanner by the range in range_; otherwise dispatch classes the
 * token's first byte through kByteClass. Each scanner advances position_, sets kind_ and chooses
 * the next range. A reference inside text is split off in two steps. First scanText stops before
 * it and sets EntityPending with pendingReferenceLength_. Then scanReference emits it as the next
 * token.
 */
#include "highlight/html_highlighter.h"

#include "highlight/html_tables.h"

namespace tarn::highlight {

namespace {

// What a byte starts when it is the first byte of a token.
enum class ByteClass : std::uint8_t {
    end,
    spaceRun,
    lineBreak,
    quote,
    ampersand,
    tagOpen,
    equals,
    tagClose,
    word,
};

// Starts from byteClasses with word as the fallback class and overrides six punctuation bytes. A
// quote opens a value only right after "="; elsewhere scanValue passes it to scanWord.
constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> classes = byteClasses(ByteClass::word);
    classes['"'] = ByteClass::quote;
    classes['\''] = ByteClass::quote;
    classes['&'] = ByteClass::ampersand;
    classes['<'] = ByteClass::tagOpen;
    classes['='] = ByteClass::equals;
    classes['>'] = ByteClass::tagClose;
    return classes;
}();

// A space run takes every further control character and space but NUL, TAB and line breaks.
constexpr ByteTable kSpaceRunContinues =
    byteTable([](unsigned char c) { return c <= 32 && c != 0 && c != '\t' && !endsLine(c); });
// Text stops at control characters, "&" and "<". Bytes from 128 up stay in the text.
constexpr ByteTable kTextContinues =
    byteTable([](unsigned char c) { return c >= 32 && c != '&' && c != '<'; });
// Stops at each ">" so that scanComment can check the two bytes before it.
constexpr ByteTable kCommentContinues =
    byteTable([](unsigned char c) { return !endsLine(c) && c != '>'; });
// Example: in bgcolor=white> the value is "white", ended by ">".
constexpr ByteTable kUnquotedValueContinues =
    byteTable([](unsigned char c) { return c >= 33 && c != '>'; });
// Attribute names stop at spaces, '"', "=" and ">", so name="x" splits into the name, the symbol
// and the value.
constexpr ByteTable kIdentifierContinues =
    byteTable([](unsigned char c) { return c >= 33 && c != '"' && c != '=' && c != '>'; });
constexpr ByteTable kDecimalDigits = byteTable(isDigit);
constexpr ByteTable kHexadecimalDigits = byteTable(isHexadecimalDigit);

constexpr AttributeDefaults kAttributeDefaults[] = {TARN_HTML_ATTRIBUTES(TARN_ATTRIBUTE_DEFAULTS)};

// The attribute each token kind is drawn with; the end of the line has none.
constexpr std::pair<HtmlTokenKind, HtmlAttribute> kKindAttributes[] = {
    {HtmlTokenKind::Entity, HtmlAttribute::andAttri},
    {HtmlTokenKind::Comment, HtmlAttribute::commentAttri},
    {HtmlTokenKind::Identifier, HtmlAttribute::identifierAttri},
    {HtmlTokenKind::Key, HtmlAttribute::keyAttri},
    {HtmlTokenKind::Space, HtmlAttribute::spaceAttri},
    {HtmlTokenKind::Symbol, HtmlAttribute::symbolAttri},
    {HtmlTokenKind::Text, HtmlAttribute::textAttri},
    {HtmlTokenKind::UnknownTag, HtmlAttribute::undefKeyAttri},
    {HtmlTokenKind::Value, HtmlAttribute::valueAttri},
};

// The attribute a host gets for each generic kind; HTML has no strings.
constexpr std::pair<GenericAttribute, HtmlAttribute> kGenericAttributes[] = {
    {GenericAttribute::comment, HtmlAttribute::commentAttri},
    {GenericAttribute::identifier, HtmlAttribute::identifierAttri},
    {GenericAttribute::keyword, HtmlAttribute::keyAttri},
    {GenericAttribute::whitespace, HtmlAttribute::spaceAttri},
    {GenericAttribute::symbol, HtmlAttribute::symbolAttri},
};

constexpr LanguageDescription kDescription = {
    .name = "HTML",
    .builtInFilter = "HTML Documents (*.htm;*.html)|*.htm;*.html",
    .sampleText =
        "<!-- A short page -->\n"
        "<html><body bgcolor=white>\n"
        "<form action=\"send.php\" method=post>\n"
        "  <input type=\"text\" name='first\n"
        "  name'>\n"
        "  <input type=submit value=\"Send &amp; wait\">\n"
        "</form><shout>&copy; 2003</shout>\n"
        "</body></html>",
    .identifierChars = kLatin1IdentifierChars,
};

}  // namespace

HtmlHighlighter::HtmlHighlighter()
    : LanguageHighlighter(kDescription), attributes_(*this, kAttributeDefaults) {
    // Binding comes last, so the colours set while building are recorded as defaults and are not
    // reported.
    drawKinds(kKindAttributes, attributes_);
    bindAttributeChanges();
}

HighlighterAttributes* HtmlHighlighter::defaultAttribute(GenericAttribute kind) const {
    return attributes_.answerFor(kind, kGenericAttributes);
}

// The line index is not used. Any reference length left over from the previous line is dropped
// before the first token is scanned.
void HtmlHighlighter::startLine(std::string_view text, int) {
    beginLine(text);
    pendingReferenceLength_ = 0;
    nextToken();
}

void HtmlHighlighter::restoreRange(Range range) {
    // Only the low byte is kept. A restored EntityPending has no pending length, so scanReference
    // treats that reference as numeric.
    range_ = static_cast<HtmlRange>(static_cast<std::uint8_t>(range));
    pendingReferenceLength_ = 0;
}

void HtmlHighlighter::clearRange() {
    restoreRange(static_cast<Range>(HtmlRange::InText));
}

void HtmlHighlighter::nextToken() {
    beginToken();
    switch (range_) {
        case HtmlRange::InComment:
            scanComment();
            break;
        case HtmlRange::InText:
            scanText();
            break;
        case HtmlRange::SingleQuoted:
        case HtmlRange::DoubleQuoted:
            // Inside a quoted value, a line break or the line end goes to dispatch instead of into
            // the value.
            if (endsLine(byteAt(position_)))
                dispatch();
            else
                scanValue();
            break;
        // TagName, InTag, AfterEquals and EntityPending all start from the class of the byte.
        default:
            dispatch();
            break;
    }
}

void HtmlHighlighter::dispatch() {
    switch (kByteClass[byteAt(position_)]) {
        case ByteClass::end:
            kind_ = HtmlTokenKind::End;
            break;
        case ByteClass::spaceRun:
            scanRun(HtmlTokenKind::Space, kSpaceRunContinues);
            break;
        case ByteClass::lineBreak:
            scanLineBreak(HtmlTokenKind::Space);
            break;
        case ByteClass::quote:
            scanValue();
            break;
        case ByteClass::ampersand:
            scanReference();
            break;
        case ByteClass::tagOpen:
            scanTagOpen();
            break;
        case ByteClass::equals:
            // "=" expects a value next; ">" ends the tag and returns to text.
            scanSymbol(HtmlRange::AfterEquals);
            break;
        case ByteClass::tagClose:
            scanSymbol(HtmlRange::InText);
            break;
        case ByteClass::word:
            scanWord();
            break;
    }
}

void HtmlHighlighter::scanTagOpen() {
    ++position_;
    // "<!--" becomes one Comment token of four bytes, so scanComment starts after it.
    if (byteAt(position_) == '!' && byteAt(position_ + 1) == '-' && byteAt(position_ + 2) == '-') {
        position_ += 3;
        kind_ = HtmlTokenKind::Comment;
        range_ = HtmlRange::InComment;
        return;
    }
    kind_ = HtmlTokenKind::Symbol;
    range_ = HtmlRange::TagName;
}

void HtmlHighlighter::scanSymbol(HtmlRange next) {
    ++position_;
    kind_ = HtmlTokenKind::Symbol;
    range_ = next;
}

// The comment ends at a ">" whose two preceding bytes of this line are dashes, so the dashes of
// "<!--" count and "<!-->" is a whole comment.
void HtmlHighlighter::scanComment() {
    // A line break or the line end goes to dispatch rather than into the comment. range_ stays
    // InComment here.
    if (endsLine(byteAt(position_))) {
        dispatch();
        return;
    }
    kind_ = HtmlTokenKind::Comment;
    for (;;) {
        skipWhile(kCommentContinues);
        if (byteAt(position_) != '>') return;
        ++position_;
        // Only bytes of this line are checked. position_ >= 3 keeps the index in range, so "--" at
        // the end of one line followed by ">" on the next does not close the comment. Example:
        // "<!-->" arrives here with position_ 5, and line_[3] and line_[2] are both "-".
        if (position_ >= 3 && line_[position_ - 2] == '-' && line_[position_ - 3] == '-') {
            range_ = HtmlRange::InText;
            return;
        }
    }
}

// Text runs up to a control character, a tag or a complete character reference; an "&" that
// starts none is text.
void HtmlHighlighter::scanText() {
    const unsigned char first = byteAt(position_);
    // Control characters and "<" are left for dispatch to class.
    if (first < 32 || first == '<') {
        dispatch();
        return;
    }
    kind_ = HtmlTokenKind::Text;
    for (;;) {
        skipWhile(kTextContinues);
        if (byteAt(position_) != '&') return;
        // Example: in "A&#65;" the digits end at ";", so position_ goes back to the "&" and the
        // Text token is "A". The reference then comes as the next token. Without ";", the "&#" and
        // its digits stay in this Text token, which ends there.
        if (byteAt(position_ + 1) == '#') {
            const std::size_t ampersand = position_;
            position_ += 2;
            skipReferenceDigits();
            if (byteAt(position_) == ';') {
                position_ = ampersand;
                range_ = HtmlRange::EntityPending;
            }
            return;
        }
        // A nonzero length is kept for scanReference, which takes exactly that many bytes as the
        // Entity token next.
        pendingReferenceLength_ = htmlNamedReferenceLength(rest());
        if (pendingReferenceLength_ != 0) {
            range_ = HtmlRange::EntityPending;
            return;
        }
        ++position_;
    }
}

void HtmlHighlighter::scanReference() {
    switch (range_) {
        case HtmlRange::EntityPending:
            // A zero length means the reference is numeric, either found by scanText or restored
            // from a stored range.
            if (pendingReferenceLength_ != 0) {
                kind_ = HtmlTokenKind::Entity;
                position_ += pendingReferenceLength_;
            } else {
                scanNumericReference();
            }
            pendingReferenceLength_ = 0;
            range_ = HtmlRange::InText;
            break;
        case HtmlRange::TagName:
            // An "&" right after "<" is one byte of text and ends the tag.
            ++position_;
            kind_ = HtmlTokenKind::Text;
            range_ = HtmlRange::InText;
            break;
        default:
            // Elsewhere an "&" starts an identifier or an unquoted value.
            scanWord();
            break;
    }
}

// "&#" and digits, hexadecimal after "x"; an entity only when ";" closes it. A restored range
// may leave the "#" out: then only the "&" is skipped before the digits.
void HtmlHighlighter::scanNumericReference() {
    ++position_;
    if (byteAt(position_) == '#') ++position_;
    skipReferenceDigits();
    if (byteAt(position_) == ';') {
        ++position_;
        kind_ = HtmlTokenKind::Entity;
    } else {
        kind_ = HtmlTokenKind::Text;
    }
}

// The digits of a numeric reference: hexadecimal after an "x" or "X", else decimal.
void HtmlHighlighter::skipReferenceDigits() {
    if (byteAt(position_) == 'x' || byteAt(position_) == 'X') {
        ++position_;
        skipWhile(kHexadecimalDigits);
    } else {
        skipWhile(kDecimalDigits);
    }
}

void HtmlHighlighter::scanWord() {
    switch (range_) {
        case HtmlRange::TagName: {
            const HtmlTagCandidate candidate = htmlTagCandidate(rest());
            // A hash at or above the limit cannot be a listed tag, so the name is drawn as an
            // identifier without a lookup.
            if (candidate.hash >= kHtmlTagHashLimit)
                kind_ = HtmlTokenKind::Identifier;
            else if (isHtmlTagName(rest().substr(0, candidate.length), candidate.hash))
                kind_ = HtmlTokenKind::Key;
            else
                kind_ = HtmlTokenKind::UnknownTag;
            position_ += candidate.length;
            range_ = HtmlRange::InTag;
            break;
        }
        case HtmlRange::AfterEquals:
            range_ = HtmlRange::InTag;
            scanRun(HtmlTokenKind::Value, kUnquotedValueContinues);
            break;
        default:
            // Attribute names, and stray quotes or "&" inside a tag, become identifiers.
            scanRun(HtmlTokenKind::Identifier, kIdentifierContinues);
            break;
    }
}

// A value opened by a quote after "=", or one continued from an earlier line; a quote anywhere
// else is part of a word.
void HtmlHighlighter::scanValue() {
    switch (range_) {
        case HtmlRange::AfterEquals: {
            const char quote = line_[position_++];
            // The quoted range is set before scanning, so a value without its closing quote
            // carries on into the next line. Example from the sample text: name='first ends its
            // line as SingleQuoted. On the next line, the SingleQuoted case scans "  name'" up to
            // the quote and then returns to InTag.
            range_ = quote == '"' ? HtmlRange::DoubleQuoted : HtmlRange::SingleQuoted;
            kind_ = HtmlTokenKind::Value;
            scanQuoted(quote);
            break;
        }
        case HtmlRange::SingleQuoted:
            kind_ = HtmlTokenKind::Value;
            scanQuoted('\'');
            break;
        case HtmlRange::DoubleQuoted:
            kind_ = HtmlTokenKind::Value;
            scanQuoted('"');
            break;
        default:
            scanWord();
            break;
    }
}

// Up to and including the closing quote, or up to the end of the line, where the value goes on
// in the next line.
void HtmlHighlighter::scanQuoted(char closingQuote) {
    // Running out of bytes also leaves the quoted range in place.
    while (position_ < length_) {
        const char c = line_[position_];
        if (endsLine(static_cast<unsigned char>(c))) return;
        ++position_;
        if (c == closingQuote) {
            range_ = HtmlRange::InTag;
            return;
        }
    }
}

}  // namespace tarn::highlight
