#pragma once

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;

// Reads the statement part of the main program or of a procedure, from its "begin". Until
// statements are compiled, a body may hold only empty statements and compound statements
// (begin ... end); anything else fails with "'END' expected".
class BodyReader {
public:
    BodyReader(TokenCursor& cursor, SymbolTables& tables) : cursor_(cursor), tables_(tables) {}

    // "begin" ... "end" "." of the main program; a missing period is "period ('.') expected".
    void readMainBody();
    // "begin" ... "end" ";" of a procedure; a missing semicolon is "Semicolon (';') expected".
    void readProcedureBody();

private:
    // The statements of a block, up to its "end", which stays current.
    void readStatements();

    TokenCursor& cursor_;
    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
