#include "highlight/css_highlighter.h"

#include "highlight/css_tables.h"

namespace tarn::highlight {

namespace {

// What a byte starts when it is the first byte of a token outside selector text and comments.
enum class ByteClass : std::uint8_t {
    end,
    spaceRun,
    lineBreak,
    quote,
    hash,
    valueSeparator,  // "," and ":": a value follows
    number,
    slash,
    semicolon,
    blockOpen,
    blockClose,
    word,
};

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> classes = byteClasses(ByteClass::word);
    classes['"'] = ByteClass::quote;
    classes['#'] = ByteClass::hash;
    classes[','] = ByteClass::valueSeparator;
    classes[':'] = ByteClass::valueSeparator;
    classes['.'] = ByteClass::number;
    for (unsigned digit = '0'; digit <= '9'; ++digit)
        classes[digit] = ByteClass::number;
    classes['/'] = ByteClass::slash;
    classes[';'] = ByteClass::semicolon;
    classes['{'] = ByteClass::blockOpen;
    classes['}'] = ByteClass::blockClose;
    return classes;
}();

// A space run takes every further control character and space but NUL, TAB and line breaks.
constexpr ByteTable kSpaceRunContinues =
    byteTable([](unsigned char c) { return c <= 32 && c != 0 && c != '\t' && !endsLine(c); });
// Selector text takes spaces, commas, colons and even "}"; it ends at a control character, a
// comment or a block.
constexpr ByteTable kSelectorContinues =
    byteTable([](unsigned char c) { return c >= 32 && c != '/' && c != '{'; });
constexpr ByteTable kValueContinues =
    byteTable([](unsigned char c) { return !endsLine(c) && c != ',' && c != ';' && c != '}'; });
constexpr ByteTable kPropertyWordContinues = byteTable(
    [](unsigned char c) { return c >= 33 && c != '"' && c != ':' && c != ';' && c != '}'; });
constexpr ByteTable kStringContinues =
    byteTable([](unsigned char c) { return !endsLine(c) && c != '"'; });
constexpr ByteTable kCommentContinues =
    byteTable([](unsigned char c) { return c != 0 && c != '*'; });
constexpr ByteTable kHexadecimalDigits = byteTable(isHexadecimalDigit);

constexpr CharSet kIdentifierChars =
    CharSet{"-_"}.insertRange('0', '9').insertRange('A', 'Z').insertRange('a', 'z');

constexpr AttributeDefaults kAttributeDefaults[] = {TARN_CSS_ATTRIBUTES(TARN_ATTRIBUTE_DEFAULTS)};

// The attribute each token kind is drawn with; the end of the line has none.
constexpr std::pair<CssTokenKind, CssAttribute> kKindAttributes[] = {
    {CssTokenKind::Comment, CssAttribute::commentAttri},
    {CssTokenKind::Property, CssAttribute::propertyAttri},
    {CssTokenKind::Key, CssAttribute::keyAttri},
    {CssTokenKind::Space, CssAttribute::spaceAttri},
    {CssTokenKind::String, CssAttribute::stringAttri},
    {CssTokenKind::Symbol, CssAttribute::symbolAttri},
    {CssTokenKind::Text, CssAttribute::textAttri},
    {CssTokenKind::UndefProperty, CssAttribute::undefPropertyAttri},
    {CssTokenKind::Value, CssAttribute::valueAttri},
    {CssTokenKind::Color, CssAttribute::colorAttri},
    {CssTokenKind::Number, CssAttribute::numberAttri},
};

// The attribute a host gets for each generic kind; identifiers and symbols have none of their
// own.
constexpr std::pair<GenericAttribute, CssAttribute> kGenericAttributes[] = {
    {GenericAttribute::comment, CssAttribute::commentAttri},
    {GenericAttribute::keyword, CssAttribute::keyAttri},
    {GenericAttribute::string, CssAttribute::stringAttri},
    {GenericAttribute::whitespace, CssAttribute::spaceAttri},
};

constexpr LanguageDescription kDescription = {
    .name = "Cascading Style Sheet",
    .builtInFilter = "Cascading Stylesheets (*.css)|*.css",
    .sampleText =
        "/* Page layout */\n"
        "body {\n"
        "  margin: 0 auto; font-family: \"Tahoma\", sans-serif;\n"
        "}\n"
        "h1, h2.title { color: #336699; shadow-depth: 2.5px }",
    .identifierChars = kIdentifierChars,
};

// The range outside a comment that the low three bits of a restored range name.
constexpr CssRange rangeOutsideComment(std::uint8_t bits) {
    switch (static_cast<CssRange>(bits)) {
        case CssRange::Selector:
        case CssRange::AfterSemicolon:
        case CssRange::InValue:
            return static_cast<CssRange>(bits);
        default:
            return CssRange::InBlock;
    }
}

}  // namespace

CssHighlighter::CssHighlighter()
    : LanguageHighlighter(kDescription), attributes_(*this, kAttributeDefaults) {
    drawKinds(kKindAttributes, attributes_);
    bindAttributeChanges();
    forEachKeyword(static_cast<int>(CssTokenKind::Property), cssPropertyList(), kIdentifierChars,
                   [this](std::string_view name, int kind) {
                       properties_.add(cssPropertyCandidate(name).hash, std::string(name), kind);
                   });
    setDefaultFilter(kDescription.builtInFilter);
}

HighlighterAttributes* CssHighlighter::defaultAttribute(GenericAttribute kind) const {
    return attributes_.answerFor(kind, kGenericAttributes);
}

void CssHighlighter::startLine(std::string_view text, int) {
    beginLine(text);
    nextToken();
}

void CssHighlighter::restoreRange(Range range) {
    const auto bits = static_cast<std::uint8_t>(range);
    inComment_ = (bits & static_cast<std::uint8_t>(CssRange::InComment)) != 0;
    range_ = rangeOutsideComment(bits & 7);
}

void CssHighlighter::clearRange() {
    inComment_ = false;
    range_ = CssRange::Selector;
}

void CssHighlighter::nextToken() {
    beginToken();
    if (inComment_)
        scanComment();
    else if (range_ == CssRange::Selector)
        scanSelector();
    else
        dispatch();
}

void CssHighlighter::dispatch() {
    switch (kByteClass[byteAt(position_)]) {
        case ByteClass::end:
            kind_ = CssTokenKind::End;
            break;
        case ByteClass::spaceRun:
            scanRun(CssTokenKind::Space, kSpaceRunContinues);
            break;
        case ByteClass::lineBreak:
            scanLineBreak(CssTokenKind::Space);
            break;
        case ByteClass::quote:
            scanString();
            break;
        case ByteClass::hash:
            scanRun(CssTokenKind::Color, kHexadecimalDigits);
            break;
        case ByteClass::valueSeparator:
            scanSymbol(CssRange::InValue);
            break;
        case ByteClass::number:
            scanNumber();
            break;
        case ByteClass::slash:
            scanSlash();
            break;
        case ByteClass::semicolon:
            scanSymbol(CssRange::AfterSemicolon);
            break;
        case ByteClass::blockOpen:
            scanSymbol(CssRange::InBlock);
            break;
        case ByteClass::blockClose:
            scanSymbol(CssRange::Selector);
            break;
        case ByteClass::word:
            scanWord();
            break;
    }
}

// Everything outside blocks up to a control character, a comment or a block is one key, so
// "h1, h2 a:hover " is a single token.
void CssHighlighter::scanSelector() {
    const unsigned char first = byteAt(position_);
    if (first < 32 || first == '/' || first == '{') {
        dispatch();
        return;
    }
    kind_ = CssTokenKind::Key;
    skipWhile(kSelectorContinues);
}

void CssHighlighter::scanSymbol(CssRange next) {
    ++position_;
    kind_ = CssTokenKind::Symbol;
    range_ = next;
}

// Up to and including the closing double quote, or up to the end of the line: strings do not
// continue over lines.
void CssHighlighter::scanString() {
    scanRun(CssTokenKind::String, kStringContinues);
    if (byteAt(position_) == '"') ++position_;
}

// Digits and dots, but a dot before another dot ends the number.
void CssHighlighter::scanNumber() {
    kind_ = CssTokenKind::Number;
    ++position_;
    for (;;) {
        const unsigned char c = byteAt(position_);
        if (!isDigit(c) && !(c == '.' && byteAt(position_ + 1) != '.')) return;
        ++position_;
    }
}

// "/*" opens a comment that goes on in the same token unless the line ends right after it.
void CssHighlighter::scanSlash() {
    ++position_;
    if (byteAt(position_) != '*') {
        kind_ = CssTokenKind::Symbol;
        return;
    }
    ++position_;
    kind_ = CssTokenKind::Comment;
    inComment_ = true;
    if (!endsLine(byteAt(position_))) scanCommentBody();
}

void CssHighlighter::scanComment() {
    if (byteAt(position_) == 0) {
        kind_ = CssTokenKind::End;
        return;
    }
    kind_ = CssTokenKind::Comment;
    scanCommentBody();
}

// Line breaks inside a line are part of the comment; only the end of the line stops it short of
// its "*/", which returns to the range the comment interrupted.
void CssHighlighter::scanCommentBody() {
    for (;;) {
        skipWhile(kCommentContinues);
        if (byteAt(position_) != '*') return;
        ++position_;
        if (byteAt(position_) == '/') {
            ++position_;
            inComment_ = false;
            return;
        }
    }
}

// A value runs to the next separator, spaces included; in any other range a word is a property
// name, which the token may outgrow: "color,x" is a property token.
void CssHighlighter::scanWord() {
    if (range_ == CssRange::InValue) {
        kind_ = CssTokenKind::Value;
        range_ = CssRange::InBlock;
        skipWhile(kValueContinues);
        return;
    }
    const std::string_view word = rest();
    const CssPropertyCandidate candidate = cssPropertyCandidate(word);
    const std::optional<int> found =
        properties_.find(candidate.hash, word.substr(0, candidate.length), sameCssCharValues);
    scanRun(found ? static_cast<CssTokenKind>(*found) : CssTokenKind::UndefProperty,
            kPropertyWordContinues);
}

}  // namespace tarn::highlight
