#include "highlight/php_highlighter.h"

#include <algorithm>
#include <cstring>

#include "highlight/php_tables.h"

namespace tarn::highlight {

namespace {

constexpr std::string_view kSymbolBytes = "!%&()*+,-.:;<=>?@[]^{|}~";

// What a byte starts when it is the first byte of a token in code.
enum class ByteClass : std::uint8_t {
    end,
    spaceRun,
    lineBreak,
    singleQuote,
    doubleQuote,
    lineComment,
    variable,
    slash,
    number,
    word,
    symbol,
    unknown,
};

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> classes = byteClasses(ByteClass::unknown);
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (isDigit(static_cast<unsigned char>(byte)))
            classes[byte] = ByteClass::number;
        else if (kPhpWordByte[byte])
            classes[byte] = ByteClass::word;
    }
    for (const char c : kSymbolBytes)
        classes[static_cast<unsigned char>(c)] = ByteClass::symbol;
    classes['\''] = ByteClass::singleQuote;
    classes['"'] = ByteClass::doubleQuote;
    classes['#'] = ByteClass::lineComment;
    classes['$'] = ByteClass::variable;
    classes['/'] = ByteClass::slash;
    return classes;
}();

// The bytes that make a symbol two bytes long when they follow its first byte.
constexpr std::array<std::string_view, 256> kSymbolSecondBytes = [] {
    std::array<std::string_view, 256> second{};
    for (const char c : std::string_view("!%*^"))
        second[static_cast<unsigned char>(c)] = "=";
    second['&'] = "&=";
    second['+'] = "+=";
    second['-'] = "-=>";
    second['|'] = "|=";
    second['='] = "=>";
    second['>'] = "=>";
    second['<'] = "<=";
    return second;
}();

// A space run takes every further control character and space but the line breaks.
constexpr ByteTable kSpaceRunContinues =
    byteTable([](unsigned char c) { return c >= 1 && c <= 32 && c != '\n' && c != '\r'; });
constexpr ByteTable kNumberContinues = byteTable([](unsigned char c) {
    return isHexadecimalDigit(c) || c == '-' || c == '.' || c == 'L' || c == 'X' || c == 'l' ||
           c == 'x';
});
constexpr ByteTable kLineCommentContinues = byteTable([](unsigned char c) { return !endsLine(c); });

constexpr AttributeDefaults kAttributeDefaults[] = {TARN_PHP_ATTRIBUTES(TARN_ATTRIBUTE_DEFAULTS)};

// The attribute each token kind is drawn with; the end of the line has none, and a byte that
// starts no token looks like an identifier.
constexpr std::pair<PhpTokenKind, PhpAttribute> kKindAttributes[] = {
    {PhpTokenKind::Comment, PhpAttribute::commentAttri},
    {PhpTokenKind::Identifier, PhpAttribute::identifierAttri},
    {PhpTokenKind::Key, PhpAttribute::keyAttri},
    {PhpTokenKind::Number, PhpAttribute::numberAttri},
    {PhpTokenKind::Space, PhpAttribute::spaceAttri},
    {PhpTokenKind::String, PhpAttribute::stringAttri},
    {PhpTokenKind::Symbol, PhpAttribute::symbolAttri},
    {PhpTokenKind::Unknown, PhpAttribute::identifierAttri},
    {PhpTokenKind::Variable, PhpAttribute::variableAttri},
};

constexpr std::pair<GenericAttribute, PhpAttribute> kGenericAttributes[] = {
    {GenericAttribute::comment, PhpAttribute::commentAttri},
    {GenericAttribute::identifier, PhpAttribute::identifierAttri},
    {GenericAttribute::keyword, PhpAttribute::keyAttri},
    {GenericAttribute::string, PhpAttribute::stringAttri},
    {GenericAttribute::whitespace, PhpAttribute::spaceAttri},
    {GenericAttribute::symbol, PhpAttribute::symbolAttri},
};

constexpr LanguageDescription kDescription = {
    .name = "PHP",
    .builtInFilter = "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc",
    .sampleText =
        "// Counts up to a limit\n"
        "function countTo($limit) {\n"
        "    $number = 0;\n"
        "    print \"The number is $number\";\n"
        "    for ($i = 0; $i <= $limit; $i++) {\n"
        "        $limit--;\n"
        "        $number += 2;\n"
        "    }\n"
        "}",
    .identifierChars = kLatin1IdentifierChars,
};

}  // namespace

PhpHighlighter::PhpHighlighter()
    : LanguageHighlighter(kDescription), attributes_(*this, kAttributeDefaults) {
    drawKinds(kKindAttributes, attributes_);
    setDefaultFilter(kDescription.builtInFilter);
    bindAttributeChanges();
}

HighlighterAttributes* PhpHighlighter::defaultAttribute(GenericAttribute kind) const {
    return attributes_.answerFor(kind, kGenericAttributes);
}

// The line ends at its first NUL byte, as for every scanner.
void PhpHighlighter::startLine(std::string_view text, int) {
    beginLine(text.substr(0, std::min(text.find('\0'), text.size())));
    nextToken();
}

void PhpHighlighter::restoreRange(Range range) {
    const auto value = static_cast<std::uint8_t>(range);
    range_ = value <= static_cast<std::uint8_t>(PhpRange::InStringVariable)
                 ? static_cast<PhpRange>(value)
                 : PhpRange::Normal;
}

void PhpHighlighter::clearRange() {
    range_ = PhpRange::Normal;
}

// Counts back to the start of the text given to startLine, which takes part like any other
// byte: the text is all that is known of the line.
bool PhpHighlighter::isEscaped(std::size_t offset) const {
    std::size_t backslashes = 0;
    while (offset > backslashes && line_[offset - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

void PhpHighlighter::nextToken() {
    beginToken();
    switch (range_) {
        case PhpRange::SingleQuoted:
        case PhpRange::DoubleQuoted:
            scanString();
            break;
        case PhpRange::InComment:
            scanComment();
            break;
        case PhpRange::InStringVariable:
            scanEmbeddedVariable();
            break;
        case PhpRange::Normal:
            dispatch();
            break;
    }
}

void PhpHighlighter::dispatch() {
    switch (kByteClass[byteAt(position_)]) {
        case ByteClass::end:
            kind_ = PhpTokenKind::End;
            break;
        case ByteClass::spaceRun:
            scanRun(PhpTokenKind::Space, kSpaceRunContinues);
            break;
        case ByteClass::lineBreak:
            scanLineBreak(PhpTokenKind::Space);
            break;
        case ByteClass::singleQuote:
            openString(PhpRange::SingleQuoted);
            break;
        case ByteClass::doubleQuote:
            openString(PhpRange::DoubleQuoted);
            break;
        case ByteClass::lineComment:
            scanRun(PhpTokenKind::Comment, kLineCommentContinues);
            break;
        case ByteClass::variable:
            scanRun(PhpTokenKind::Variable, kPhpWordByte);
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
        case ByteClass::symbol:
            scanSymbol();
            break;
        case ByteClass::unknown:
            kind_ = PhpTokenKind::Unknown;
            ++position_;
            break;
    }
}

// One byte, two when the second byte combines with it ("+=", "->", "=>"), and "<<=" whole;
// "===" is "==" and "=".
void PhpHighlighter::scanSymbol() {
    kind_ = PhpTokenKind::Symbol;
    const unsigned char first = byteAt(position_++);
    const unsigned char second = byteAt(position_);
    if (second == 0 ||
        kSymbolSecondBytes[first].find(static_cast<char>(second)) == std::string_view::npos)
        return;
    ++position_;
    if (first == '<' && second == '<' && byteAt(position_) == '=') ++position_;
}

void PhpHighlighter::scanSlash() {
    switch (byteAt(position_ + 1)) {
        case '*':
            position_ += 2;
            kind_ = PhpTokenKind::Comment;
            range_ = PhpRange::InComment;
            skipToCommentClose();
            break;
        case '/':
            scanRun(PhpTokenKind::Comment, kLineCommentContinues);
            break;
        case '=':
            position_ += 2;
            kind_ = PhpTokenKind::Symbol;
            break;
        default:
            ++position_;
            kind_ = PhpTokenKind::Symbol;
            break;
    }
}

// A dot followed by a dot ends a number, so "1..2" is not one.
void PhpHighlighter::scanNumber() {
    kind_ = PhpTokenKind::Number;
    ++position_;
    while (position_ < length_ && kNumberContinues[byteAt(position_)] &&
           !(line_[position_] == '.' && byteAt(position_ + 1) == '.'))
        ++position_;
}

void PhpHighlighter::scanWord() {
    const std::size_t start = position_;
    std::size_t hash = 0;
    while (kPhpWordByte[byteAt(position_)]) {
        hash = std::min(hash + kPhpCharValue[byteAt(position_)], kPhpKeywordHashLimit);
        ++position_;
    }
    const bool reserved =
        hash < kPhpKeywordHashLimit && isPhpReservedWord({line_ + start, position_ - start}, hash);
    kind_ = reserved ? PhpTokenKind::Key : PhpTokenKind::Identifier;
}

// Inside "/* ... */" continued from an earlier line. A line break or the end of the line right
// at the position is its own token, so every token moves on.
void PhpHighlighter::scanComment() {
    if (endsLine(byteAt(position_))) {
        dispatch();
        return;
    }
    kind_ = PhpTokenKind::Comment;
    skipToCommentClose();
}

// Up to and including "*/", or up to a line break or the end of the line, where the comment
// goes on in the next line.
void PhpHighlighter::skipToCommentClose() {
    while (!endsLine(byteAt(position_))) {
        if (line_[position_] == '*' && byteAt(position_ + 1) == '/') {
            position_ += 2;
            range_ = PhpRange::Normal;
            return;
        }
        ++position_;
    }
}

void PhpHighlighter::openString(PhpRange quoted) {
    ++position_;
    range_ = quoted;
    scanString();
}

// The literal text of a string up to and including its closing quote, up to the line end (the
// string goes on in the next line) or, in double quotes, up to an embedded variable, which is
// the next token.
void PhpHighlighter::scanString() {
    if (position_ == tokenStart_ && endsLine(byteAt(position_))) {
        dispatch();
        return;
    }
    kind_ = PhpTokenKind::String;
    const bool doubleQuoted = range_ == PhpRange::DoubleQuoted;
    const unsigned char quote = doubleQuoted ? '"' : '\'';
    for (unsigned char c; !endsLine(c = byteAt(position_)); ++position_) {
        if (c == quote && !isEscaped(position_)) break;
        if (!doubleQuoted || c != '$') continue;
        const unsigned char next = byteAt(position_ + 1);
        if (next != '{' && !kPhpWordByte[next]) continue;
        // "{$" opens an expression that the variable token takes whole.
        if (position_ > tokenStart_ && line_[position_ - 1] == '{') --position_;
        if (!isEscaped(position_)) {
            range_ = PhpRange::InStringVariable;
            return;
        }
        if (line_[position_] == '{') ++position_;
    }
    if (byteAt(position_) == quote) range_ = PhpRange::Normal;
    if (position_ < length_) ++position_;
}

// A variable embedded in a double-quoted string: "{$...}", "${...}" or "$name" with its
// accessors. A restored range may stand before anything else: the string goes on there.
void PhpHighlighter::scanEmbeddedVariable() {
    range_ = PhpRange::DoubleQuoted;
    const unsigned char first = byteAt(position_);
    const unsigned char second = byteAt(position_ + 1);
    if ((first == '{' && second == '$') || (first == '$' && second == '{')) {
        kind_ = PhpTokenKind::Variable;
        position_ += 2;
        scanBraceExpression();
    } else if (first == '$') {
        scanRun(PhpTokenKind::Variable, kPhpWordByte);
        scanAccessorChain();
    } else {
        scanString();
    }
}

// Up to the brace that closes the one already read, or to the end of the line.
void PhpHighlighter::scanBraceExpression() {
    std::size_t depth = 1;
    while (position_ < length_) {
        const char c = line_[position_++];
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return;
    }
}

// Extends "$name" over "['key']", "[word]" and "->word" accessors. An accessor that opens more
// brackets than its words close leaves the token where it was, but the chain is read on.
void PhpHighlighter::scanAccessorChain() {
    std::size_t read = position_;
    std::size_t openBrackets = 0;
    for (;;) {
        const unsigned char c = byteAt(read);
        if (c == '[' && byteAt(read + 1) == '\'') {
            const void* closing = std::memchr(line_ + read + 2, '\'', length_ - (read + 2));
            if (closing == nullptr) return;
            const std::size_t quote =
                static_cast<std::size_t>(static_cast<const char*>(closing) - line_);
            if (byteAt(quote + 1) != ']') return;
            read = quote + 2;
            position_ = read;
            continue;
        }
        if (c == '[') {
            ++openBrackets;
            ++read;
        } else if (c == '-' && byteAt(read + 1) == '>') {
            read += 2;
        } else {
            return;
        }
        if (!readAccessorWord(read)) return;
        while (openBrackets > 0 && byteAt(read) == ']') {
            --openBrackets;
            ++read;
        }
        if (openBrackets == 0) position_ = read;
    }
}

bool PhpHighlighter::readAccessorWord(std::size_t& offset) const {
    const std::size_t start = offset;
    while (kPhpWordByte[byteAt(offset)])
        ++offset;
    return offset > start;
}

}  // namespace tarn::highlight
