/*
 * Wraps PascalParser so that every tokenizer error and every failed expectation throws a
 * CompileError carrying a kind, an optional parameter and a position. That is why fail and failAt
 * never return.
 */
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// SyntaxError, and any value not listed, becomes ErrorKind::SyntaxError.
ErrorKind errorOf(ParserError error) {
    switch (error) {
        case ParserError::CommentError:
            return ErrorKind::CommentError;
        case ParserError::StringError:
            return ErrorKind::StringError;
        case ParserError::CharError:
            return ErrorKind::CharError;
        case ParserError::SyntaxError:
            break;
    }
    return ErrorKind::SyntaxError;
}

}  // namespace

TokenCursor::TokenCursor(std::string scriptText) {
    // The handler captures this, so the cursor must stay at the address where it was built, which
    // is why copying is deleted. It reports at the token where the tokenizer stopped.
    parser_.setErrorHandler([this](const PascalParser&, ParserError error) {
        failAt(tokenPosition(), errorOf(error));
    });
    parser_.setText(std::move(scriptText));
}

TokenCursor::TokenCursor(std::string declarationText, SourcePosition declaredAt)
    : TokenCursor(std::move(declarationText)) {
    declaredAt_ = declaredAt;
}

SourcePosition TokenCursor::tokenPosition() const {
    return {static_cast<std::int64_t>(parser_.position()), parser_.row(), parser_.column()};
}

SourcePosition TokenCursor::declarationPosition() const {
    // A host declaration text places everything at its fixed position; a script text uses the
    // current token.
    return declaredAt_ ? *declaredAt_ : tokenPosition();
}

bool TokenCursor::accept(ScriptTokenKind kind) {
    if (parser_.kind() != kind) return false;
    parser_.next();
    return true;
}

void TokenCursor::expect(ScriptTokenKind kind, ErrorKind error) {
    if (!accept(kind)) fail(error);
}

EntityName TokenCursor::readIdentifier() {
    if (parser_.kind() != tkIdentifier) fail(ErrorKind::IdentifierExpected);
    EntityName name(parser_.rawToken());
    parser_.next();
    return name;
}

void TokenCursor::fail(ErrorKind kind, std::string parameter) const {
    failAt(tokenPosition(), kind, std::move(parameter));
}

void TokenCursor::failAt(SourcePosition at, ErrorKind kind, std::string parameter) {
    CompileError error;
    error.kind = kind;
    error.parameter = std::move(parameter);
    error.position = at;
    throw error;
}

}  // namespace tarn::script::compiler
