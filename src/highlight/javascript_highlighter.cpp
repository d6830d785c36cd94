#include "highlight/javascript_highlighter.h"

#include <algorithm>
#include <cstring>

#include "highlight/javascript_tables.h"

namespace tarn::highlight {

namespace {

// What a byte starts when it is the first byte of a token.
enum class ByteClass : std::uint8_t {
    end,
    spaceRun,
    lineBreak,
    string,
    unknown,
    symbol,          // one byte
    symbolOrAssign,  // "%", "*": two bytes with "="
    ampersand,
    plus,
    minus,
    bar,
    dot,
    slash,
    number,
    word,
};

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> classes = byteClasses(ByteClass::unknown);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        if (isDigit(c))
            classes[c] = ByteClass::number;
        else if (isAsciiWordByte(c))
            classes[c] = ByteClass::word;
    }
    for (const unsigned char symbol : std::string_view("!(),:;<=>?[]{}~"))
        classes[symbol] = ByteClass::symbol;
    classes['"'] = ByteClass::string;
    classes['\''] = ByteClass::string;
    classes['%'] = ByteClass::symbolOrAssign;
    classes['*'] = ByteClass::symbolOrAssign;
    classes['&'] = ByteClass::ampersand;
    classes['+'] = ByteClass::plus;
    classes['-'] = ByteClass::minus;
    classes['|'] = ByteClass::bar;
    classes['.'] = ByteClass::dot;
    classes['/'] = ByteClass::slash;
    return classes;
}();

// A space run takes every further control character and space but NUL and line breaks.
constexpr ByteTable kSpaceRunContinues =
    byteTable([](unsigned char c) { return c <= 32 && !endsLine(c); });
constexpr ByteTable kWordBytes = byteTable(isAsciiWordByte);
constexpr ByteTable kLineCommentContinues = byteTable([](unsigned char c) { return !endsLine(c); });
constexpr ByteTable kBlockCommentContinues =
    byteTable([](unsigned char c) { return !endsLine(c) && c != '*'; });

constexpr AttributeDefaults kAttributeDefaults[] = {
    TARN_JSCRIPT_ATTRIBUTES(TARN_ATTRIBUTE_DEFAULTS)};

// The attribute each token kind is drawn with; the end of the line has none.
constexpr std::pair<JScriptTokenKind, JScriptAttribute> kKindAttributes[] = {
    {JScriptTokenKind::Comment, JScriptAttribute::commentAttri},
    {JScriptTokenKind::Identifier, JScriptAttribute::identifierAttri},
    {JScriptTokenKind::Key, JScriptAttribute::keyAttri},
    {JScriptTokenKind::Number, JScriptAttribute::numberAttri},
    {JScriptTokenKind::Space, JScriptAttribute::spaceAttri},
    {JScriptTokenKind::String, JScriptAttribute::stringAttri},
    {JScriptTokenKind::Symbol, JScriptAttribute::symbolAttri},
    {JScriptTokenKind::Unknown, JScriptAttribute::identifierAttri},
    {JScriptTokenKind::NonReservedKey, JScriptAttribute::nonReservedKeyAttri},
    {JScriptTokenKind::Event, JScriptAttribute::eventAttri},
};

constexpr std::pair<GenericAttribute, JScriptAttribute> kGenericAttributes[] = {
    {GenericAttribute::comment, JScriptAttribute::commentAttri},
    {GenericAttribute::identifier, JScriptAttribute::identifierAttri},
    {GenericAttribute::keyword, JScriptAttribute::keyAttri},
    {GenericAttribute::string, JScriptAttribute::stringAttri},
    {GenericAttribute::whitespace, JScriptAttribute::spaceAttri},
    {GenericAttribute::symbol, JScriptAttribute::symbolAttri},
};

constexpr LanguageDescription kDescription = {
    .name = "JavaScript",
    .builtInFilter = "Javascript Files (*.js)|*.js",
    .sampleText =
        "// Sums the prices of the form\n"
        "function total(form) {\n"
        "  var sum = 0;\n"
        "  for (var i = 0; i < form.elements.length; i++)\n"
        "    sum += parseFloat(form.elements[i].value) * 1.5;\n"
        "  alert(\"Total: \" + sum); /* shown\n"
        "     at once */\n"
        "  return sum @ 0x1F;\n"
        "}",
    .identifierChars = kLatin1IdentifierChars,
};

}  // namespace

JScriptHighlighter::JScriptHighlighter()
    : LanguageHighlighter(kDescription), attributes_(*this, kAttributeDefaults) {
    drawKinds(kKindAttributes, attributes_);
    bindAttributeChanges();
    setDefaultFilter(kDescription.builtInFilter);
}

HighlighterAttributes* JScriptHighlighter::defaultAttribute(GenericAttribute kind) const {
    return attributes_.answerFor(kind, kGenericAttributes);
}

void JScriptHighlighter::startLine(std::string_view text, int) {
    beginLine(text);
    nextToken();
}

void JScriptHighlighter::restoreRange(Range range) {
    range_ = static_cast<JScriptRange>(static_cast<std::uint8_t>(range));
}

void JScriptHighlighter::clearRange() {
    range_ = JScriptRange::Normal;
}

// Inside a block comment a line break still is a space token of its own, so that the scan moves
// on and the comment goes on after it.
void JScriptHighlighter::nextToken() {
    beginToken();
    if (range_ == JScriptRange::InComment && !endsLine(byteAt(position_))) {
        kind_ = JScriptTokenKind::Comment;
        scanBlockComment();
        return;
    }
    dispatch();
}

void JScriptHighlighter::dispatch() {
    switch (kByteClass[byteAt(position_)]) {
        case ByteClass::end:
            kind_ = JScriptTokenKind::End;
            break;
        case ByteClass::spaceRun:
            scanRun(JScriptTokenKind::Space, kSpaceRunContinues);
            break;
        case ByteClass::lineBreak:
            scanLineBreak(JScriptTokenKind::Space);
            break;
        case ByteClass::string:
            scanString();
            break;
        case ByteClass::unknown:
            kind_ = JScriptTokenKind::Unknown;
            ++position_;
            break;
        case ByteClass::symbol:
            scanSymbol(1);
            break;
        case ByteClass::symbolOrAssign:
            scanSymbolPair("=");
            break;
        case ByteClass::ampersand:
            scanSymbolPair("&=");
            break;
        case ByteClass::plus:
            scanSymbolPair("+=");
            break;
        case ByteClass::minus:
            scanSymbolPair("-=>");
            break;
        case ByteClass::bar:
            scanSymbolPair("|=");
            break;
        case ByteClass::dot:
            scanDots();
            break;
        case ByteClass::slash:
            scanSlash();
            break;
        case ByteClass::number:
            scanNumber();
            break;
        case ByteClass::word:
            scanWord();
            break;
    }
}

void JScriptHighlighter::scanSymbol(std::size_t length) {
    kind_ = JScriptTokenKind::Symbol;
    position_ += length;
}

// The symbol byte, and the next one too when it is one of the given seconds.
void JScriptHighlighter::scanSymbolPair(const char* seconds) {
    const unsigned char second = byteAt(position_ + 1);
    scanSymbol(second != 0 && std::strchr(seconds, second) ? 2 : 1);
}

// "..." is one symbol; one or two dots are one symbol each.
void JScriptHighlighter::scanDots() {
    scanSymbol(byteAt(position_ + 1) == '.' && byteAt(position_ + 2) == '.' ? 3 : 1);
}

// A comment, or "/" and "/=" as symbols: a regular expression is scanned as ordinary code.
void JScriptHighlighter::scanSlash() {
    ++position_;
    switch (byteAt(position_)) {
        case '*':
            ++position_;
            kind_ = JScriptTokenKind::Comment;
            range_ = JScriptRange::InComment;
            scanBlockComment();
            break;
        case '/':
            kind_ = JScriptTokenKind::Comment;
            skipWhile(kLineCommentContinues);
            break;
        case '=':
            scanSymbol(1);
            break;
        default:
            kind_ = JScriptTokenKind::Symbol;
            break;
    }
}

// Up to and including "*/", which returns to Normal, or up to the end of the line, where the
// comment goes on in the next line. A "*" already consumed never pairs with a following "/".
void JScriptHighlighter::scanBlockComment() {
    for (;;) {
        skipWhile(kBlockCommentContinues);
        if (byteAt(position_) != '*') return;
        ++position_;
        if (byteAt(position_) == '/') {
            ++position_;
            range_ = JScriptRange::Normal;
            return;
        }
    }
}

// Digits and dots; after a leading "0x" that a hexadecimal digit follows, hexadecimal digits.
// ".." ends the number, so "1..2" is a number, two dots and a number.
void JScriptHighlighter::scanNumber() {
    kind_ = JScriptTokenKind::Number;
    const std::size_t start = position_++;
    bool hexadecimal = false;
    for (;;) {
        const unsigned char c = byteAt(position_);
        if (c == '.') {
            if (byteAt(position_ + 1) == '.') return;
        } else if (c == 'x' || c == 'X') {
            const unsigned char next = byteAt(position_ + 1);
            const bool afterLeadingZero = position_ == start + 1 && line_[start] == '0';
            if (!afterLeadingZero || !isHexadecimalDigit(next)) return;
            hexadecimal = true;
        } else if (isHexadecimalLetter(c)) {
            if (!hexadecimal) return;
        } else if (!isDigit(c)) {
            return;
        }
        ++position_;
    }
}

// The run of word bytes; its hash and the keyword table give its kind. Bytes of 128 and above
// are no word bytes, so a letter with a diacritic ends a word.
void JScriptHighlighter::scanWord() {
    std::size_t hash = 0;
    const std::size_t start = position_;
    while (position_ < length_) {
        const auto c = static_cast<unsigned char>(line_[position_]);
        if (!kWordBytes[c]) break;
        hash = std::min(hash + kJScriptCharHash[c], kJScriptKeywordHashLimit);
        ++position_;
    }
    kind_ = jScriptWordKind({line_ + start, position_ - start}, hash);
}

// Up to and including the closing quote, which a backslash before it escapes, or to the line
// end, where the string ends: it never goes on in the next line. A line break that ends it is
// part of it. Two quotes right after the opening one are skipped with it: '''x' is one string.
void JScriptHighlighter::scanString() {
    kind_ = JScriptTokenKind::String;
    const char quote = line_[position_];
    if (byteAt(position_ + 1) == static_cast<unsigned char>(quote) &&
        byteAt(position_ + 2) == static_cast<unsigned char>(quote))
        position_ += 2;
    while (!endsLine(byteAt(position_))) {
        ++position_;
        if (position_ < length_ && line_[position_] == quote && line_[position_ - 1] != '\\') break;
    }
    if (byteAt(position_) != 0) ++position_;
}

}  // namespace tarn::highlight
