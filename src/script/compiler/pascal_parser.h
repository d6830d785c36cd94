#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "script/compiler/script_token_kind.h"

// The script tokenizer: a pull tokenizer without look-ahead. The compiler asks for the next token
// and then reads the kind, texts and position of the current one.
namespace tarn::script::compiler {

// Why a token could not be read; the compiler turns each into its message.
enum class ParserError : std::uint8_t {
    CommentError = 1,  // a comment is not closed before the end of the text
    StringError = 2,   // a string is not closed before the end of its line
    CharError = 3,     // a character code runs into a letter or "_"
    SyntaxError = 4,   // a character that starts no token
};

class PascalParser {
public:
    // Called once when a token is malformed; the parser then stands on tkEndOfFile at the start
    // of that token and reads nothing further.
    using ErrorHandler = std::function<void(const PascalParser& parser, ParserError error)>;

    // Stores a copy of the source and reads its first significant token.
    void setText(std::string source);
    // Advances past the current token to the next significant one.
    void next();

    ScriptTokenKind kind() const { return kind_; }
    // Identifiers folded to upper case, literals as written (quotes, "#", "$" included); empty
    // for every other kind.
    const std::string& token() const { return token_; }
    // Identifiers and literals as written; empty for every other kind.
    const std::string& rawToken() const { return rawToken_; }
    // 0-based byte offset and byte length of the current token.
    std::size_t position() const { return position_; }
    std::size_t length() const { return length_; }
    // 1-based line and column where the current token starts.
    std::size_t row() const { return tokenRow_; }
    std::size_t column() const { return position_ - tokenLineStart_ + 1; }

    // Comments and whitespace are skipped unless their delivery is switched on; switch before
    // setText so that the first token follows the setting.
    bool deliverComments() const { return deliverComments_; }
    void setDeliverComments(bool deliver) { deliverComments_ = deliver; }
    bool deliverWhitespace() const { return deliverWhitespace_; }
    void setDeliverWhitespace(bool deliver) { deliverWhitespace_ = deliver; }

    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

private:
    struct Scanned {
        ScriptTokenKind kind;
        std::size_t end;
        std::optional<ParserError> error = std::nullopt;
    };

    bool isDelivered(ScriptTokenKind kind) const;
    Scanned scan(std::size_t start);
    Scanned scanWhitespace(std::size_t start);
    Scanned scanBlockComment(std::size_t start, std::size_t from, std::string_view closer);
    Scanned scanString(std::size_t start) const;
    Scanned scanCharCode(std::size_t start) const;
    Scanned scanNumber(std::size_t start) const;
    std::size_t passLineBreak(std::size_t at);
    void fillTokenTexts();
    void fail(ParserError error);

    // The source; std::string's terminating NUL stops every scan, so no read passes its end.
    std::string text_;
    ScriptTokenKind kind_ = tkEndOfFile;
    std::string token_;
    std::string rawToken_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    // Line and line start at the scan position, which passes line breaks inside a token.
    std::size_t row_ = 1;
    std::size_t lineStart_ = 0;
    // The same where the current token starts.
    std::size_t tokenRow_ = 1;
    std::size_t tokenLineStart_ = 0;
    bool deliverComments_ = false;
    bool deliverWhitespace_ = false;
    ErrorHandler errorHandler_;
};

}  // namespace tarn::script::compiler
