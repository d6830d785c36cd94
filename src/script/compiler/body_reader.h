#pragma once

namespace tarn::script::compiler {

class InternalProcedure;
class MessageList;
class SymbolTables;
class TokenCursor;

// Compiles the statement part of the main program or of a procedure, from its "begin".
class BodyReader {
public:
    BodyReader(TokenCursor& cursor, SymbolTables& tables, MessageList& messages)
        : cursor_(cursor), tables_(tables), messages_(messages) {}

    // "begin" ... "end" "." of the main program, into the main procedure.
    void readMainBody();
    // "begin" ... "end" ";" of a procedure: its debug record and one slot for each local
    // first; afterwards a hint for each local and for a result never used, and its labels are
    // resolved.
    void readProcedureBody(InternalProcedure& procedure);

private:
    TokenCursor& cursor_;
    SymbolTables& tables_;
    MessageList& messages_;
};

}  // namespace tarn::script::compiler
