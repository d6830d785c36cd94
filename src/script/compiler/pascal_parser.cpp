/*
 * Splits a NUL-terminated script text into tokens. next steps past the previous token and scans
 * one with scan and its helpers. It skips comments and whitespace unless their delivery is turned
 * on, then copies the texts of identifiers and literals. Each scanner returns a kind and an end
 * offset, or an error. passLineBreak keeps the row and line start up to date while scanning. On an
 * error, fail cuts off the text and reports through the error handler.
 */
#include "script/compiler/pascal_parser.h"

#include <string_view>

#include "script/name_hash.h"

namespace tarn::script::compiler {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool startsIdentifier(char c) {
    return isLetter(c) || c == '_';
}
bool continuesIdentifier(char c) {
    return startsIdentifier(c) || isDigit(c);
}
bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}
bool continuesLineComment(char c) {
    return c != '\0' && !isLineBreak(c);
}

// NUL satisfies no predicate, so a run stops at the text's terminator at the latest.
template <typename Predicate>
std::size_t skipWhile(const std::string& text, std::size_t at, Predicate belongs) {
    // For std::string, text[size()] is '\0', so the terminator always stops the loop.
    while (belongs(text[at]))
        ++at;
    return at;
}

bool isLiteral(ScriptTokenKind kind) {
    switch (kind) {
        case tkInteger:
        case tkReal:
        case tkString:
        case tkChar:
        case tkHexInteger:
            return true;
        default:
            return false;
    }
}

}  // namespace

// length_ is 0, so the first next() scans from offset 0.
void PascalParser::setText(std::string source) {
    text_ = std::move(source);
    position_ = 0;
    length_ = 0;
    row_ = 1;
    lineStart_ = 0;
    next();
}

void PascalParser::next() {
    for (;;) {
        // Steps past the previous token. The row and line start are saved before scan moves them,
        // so they mark where this token begins.
        position_ += length_;
        tokenRow_ = row_;
        tokenLineStart_ = lineStart_;
        const Scanned scanned = scan(position_);
        // fail has already set the token to end of file and cleared its texts.
        if (scanned.error) {
            fail(*scanned.error);
            return;
        }
        kind_ = scanned.kind;
        length_ = scanned.end - position_;
        // Comments and whitespace that are not delivered are skipped by scanning again.
        if (isDelivered(kind_)) break;
    }
    fillTokenTexts();
}

bool PascalParser::isDelivered(ScriptTokenKind kind) const {
    if (kind == tkComment) return deliverComments_;
    if (kind == tkWhitespace) return deliverWhitespace_;
    return true;
}

// Every read of text_[i + 1] below follows a check that text_[i] is not the terminator, so no
// read goes past it.
PascalParser::Scanned PascalParser::scan(std::size_t start) {
    const char first = text_[start];
    const char second = first == '\0' ? '\0' : text_[start + 1];
    switch (first) {
        case '\0':
            return {tkEndOfFile, start};
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            return scanWhitespace(start);
        case '#':
            return scanCharCode(start);
        case '$':
            // A "$" with no hex digits after it still gives a one-character tkHexInteger.
            return {tkHexInteger, skipWhile(text_, start + 1, isHexDigit)};
        case '\'':
            return scanString(start);
        case '{':
            return scanBlockComment(start, start + 1, "}");
        case '(':
            // The search for "*)" starts at the opening star, so "(*)" is a whole comment.
            return second == '*' ? scanBlockComment(start, start + 1, "*)")
                                 : Scanned{tkOpenRound, start + 1};
        case '/':
            // The line comment stops before the line break, so the break is scanned as whitespace
            // and its row is counted.
            return second == '/' ? Scanned{tkComment, skipWhile(text_, start, continuesLineComment)}
                                 : Scanned{tkDivide, start + 1};
        case '.':
            return second == '.' ? Scanned{tkTwoDots, start + 2} : Scanned{tkPeriod, start + 1};
        case ':':
            return second == '=' ? Scanned{tkAssignment, start + 2} : Scanned{tkColon, start + 1};
        case '<':
            if (second == '=') return {tkLessEqual, start + 2};
            if (second == '>') return {tkNotEqual, start + 2};
            return {tkLess, start + 1};
        case '>':
            return second == '=' ? Scanned{tkGreaterEqual, start + 2}
                                 : Scanned{tkGreater, start + 1};
        case ')':
            return {tkCloseRound, start + 1};
        case '[':
            return {tkOpenBlock, start + 1};
        case ']':
            return {tkCloseBlock, start + 1};
        case ',':
            return {tkComma, start + 1};
        case ';':
            return {tkSemicolon, start + 1};
        case '=':
            return {tkEqual, start + 1};
        case '+':
            return {tkPlus, start + 1};
        case '-':
            return {tkMinus, start + 1};
        case '*':
            return {tkMultiply, start + 1};
        case '@':
            return {tkAddressOf, start + 1};
        case '^':
            return {tkDereference, start + 1};
        default:
            break;
    }
    if (isDigit(first)) return scanNumber(start);
    if (startsIdentifier(first)) {
        const std::size_t end = skipWhile(text_, start, continuesIdentifier);
        return {keywordKind(std::string_view(text_).substr(start, end - start)), end};
    }
    // Any other character, such as "!" or a byte outside ASCII, is a syntax error at the token's
    // start.
    return {tkEndOfFile, start, ParserError::SyntaxError};
}

PascalParser::Scanned PascalParser::scanWhitespace(std::size_t start) {
    std::size_t at = start;
    for (;;) {
        const char c = text_[at];
        if (isLineBreak(c))
            at = passLineBreak(at);
        else if (c == ' ' || c == '\t')
            ++at;
        else
            return {tkWhitespace, at};
    }
}

PascalParser::Scanned PascalParser::scanBlockComment(std::size_t start, std::size_t from,
                                                     std::string_view closer) {
    for (std::size_t at = from;;) {
        // The closer is matched before the terminator test. `at` never passes the terminator, so
        // compare is never given a start beyond size().
        if (text_.compare(at, closer.size(), closer) == 0) return {tkComment, at + closer.size()};
        const char c = text_[at];
        // An unterminated comment is reported at its opening. fail then resets the row counted
        // inside it back to the token's own row.
        if (c == '\0') return {tkEndOfFile, start, ParserError::CommentError};
        at = isLineBreak(c) ? passLineBreak(at) : at + 1;
    }
}

PascalParser::Scanned PascalParser::scanString(std::size_t start) const {
    // A line break ends the scan with an error, so a string cannot span lines.
    for (std::size_t at = start + 1;;) {
        const char c = text_[at];
        if (c == '\'') {
            // Two quotes in a row stand for one quote inside the string.
            if (text_[at + 1] != '\'') return {tkString, at + 1};
            at += 2;
        } else if (c == '\0' || isLineBreak(c)) {
            return {tkEndOfFile, start, ParserError::StringError};
        } else {
            ++at;
        }
    }
}

PascalParser::Scanned PascalParser::scanCharCode(std::size_t start) const {
    // "#$41" reads hex digits, and "#65" reads decimal ones. A "#" with no digits is a
    // one-character tkChar. Letters straight after decimal digits, as in "#65x", are an error.
    if (text_[start + 1] == '$') return {tkChar, skipWhile(text_, start + 2, isHexDigit)};
    const std::size_t end = skipWhile(text_, start + 1, isDigit);
    if (startsIdentifier(text_[end])) return {tkEndOfFile, start, ParserError::CharError};
    return {tkChar, end};
}

PascalParser::Scanned PascalParser::scanNumber(std::size_t start) const {
    ScriptTokenKind kind = tkInteger;
    std::size_t at = skipWhile(text_, start, isDigit);
    // One "." makes the number real, unless it starts a ".." range; a second "." ends it.
    if (text_[at] == '.' && text_[at + 1] != '.') {
        kind = tkReal;
        at = skipWhile(text_, at + 1, isDigit);
    }
    // "E" only starts an exponent when digits follow, so "2e" stays an integer and a name.
    if (text_[at] == 'E' || text_[at] == 'e') {
        std::size_t digits = at + 1;
        // For "1e+", no digit follows the sign, so the token is the integer "1" and "e" is scanned
        // next.
        if (text_[digits] == '+' || text_[digits] == '-') ++digits;
        if (isDigit(text_[digits])) {
            kind = tkReal;
            at = skipWhile(text_, digits, isDigit);
        }
    }
    return {kind, at};
}

std::size_t PascalParser::passLineBreak(std::size_t at) {
    // A CR LF pair is one line break.
    const std::size_t next = text_[at] == '\r' && text_[at + 1] == '\n' ? at + 2 : at + 1;
    ++row_;
    lineStart_ = next;
    return next;
}

void PascalParser::fillTokenTexts() {
    // Tokens other than identifiers and literals carry empty texts.
    if (kind_ != tkIdentifier && !isLiteral(kind_)) {
        token_.clear();
        rawToken_.clear();
        return;
    }
    rawToken_.assign(text_, position_, length_);
    token_.assign(rawToken_);
    // Only identifiers get an upper-case token_. rawToken_ keeps the text as written, and literals
    // keep their case in both.
    if (kind_ == tkIdentifier)
        for (char& c : token_)
            c = toUpperAscii(c);
}

void PascalParser::fail(ParserError error) {
    // The rest of the text counts as absent: cutting it off puts the terminator at the failed
    // token, so every later read ends there without reporting the fault again. The token's own
    // line is kept, so that the error points at where the token starts.
    text_.resize(position_);
    row_ = tokenRow_;
    lineStart_ = tokenLineStart_;
    kind_ = tkEndOfFile;
    length_ = 0;
    token_.clear();
    rawToken_.clear();
    // The handler runs after the reset, so it sees an end-of-file token whose row is the failed
    // token's.
    if (errorHandler_) errorHandler_(*this, error);
}

}  // namespace tarn::script::compiler
