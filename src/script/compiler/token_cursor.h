#pragma once

#include <optional>
#include <string>

#include "script/compiler/compile_error.h"
#include "script/compiler/entity_name.h"
#include "script/compiler/pascal_parser.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

// The readers' view of a text: the current token, stepping, and failing at the current token.
// A malformed token fails at once with its tokenizer message, so nothing after it is read.
class TokenCursor {
public:
    // A script text: declarations read here are placed at their tokens.
    explicit TokenCursor(std::string scriptText);
    // A host's declaration text: everything declared from it is placed at `declaredAt`.
    TokenCursor(std::string declarationText, SourcePosition declaredAt);
    TokenCursor(const TokenCursor&) = delete;
    TokenCursor& operator=(const TokenCursor&) = delete;

    ScriptTokenKind kind() const { return parser_.kind(); }
    bool is(ScriptTokenKind kind) const { return parser_.kind() == kind; }
    // Identifiers in upper case, literals as written.
    const std::string& token() const { return parser_.token(); }
    const std::string& rawToken() const { return parser_.rawToken(); }
    // Byte offsets where the current token starts and ends.
    std::size_t tokenOffset() const { return parser_.position(); }
    std::size_t tokenEnd() const { return parser_.position() + parser_.length(); }

    // Where the current token stands; errors are reported here.
    SourcePosition tokenPosition() const;
    // Where a declaration made at the current token is placed.
    SourcePosition declarationPosition() const;

    void next() { parser_.next(); }
    // Steps over a token of the kind and answers true, or answers false and stays.
    bool accept(ScriptTokenKind kind);
    // Steps over a token of the kind, or fails with the error.
    void expect(ScriptTokenKind kind, ErrorKind error);
    // Reads an identifier as written and steps over it; fails with "Identifier expected".
    EntityName readIdentifier();

    [[noreturn]] void fail(ErrorKind kind, std::string parameter = {}) const;
    [[noreturn]] static void failAt(SourcePosition at, ErrorKind kind, std::string parameter = {});

private:
    PascalParser parser_;
    std::optional<SourcePosition> declaredAt_;
};

}  // namespace tarn::script::compiler
