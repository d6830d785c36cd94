#pragma once

#include <functional>

#include "script/compiler/entity_name.h"
#include "script/compiler/procedure_declaration.h"

namespace tarn::script::compiler {

class MessageList;
class SymbolTables;
class TokenCursor;

// What the reader of a text asks of the compile run around it.
struct ProgramHooks {
    // Announces a unit named in a uses clause for the first time; false when the host does not
    // know it.
    std::function<bool(const EntityName& unit)> usesUnit;
    ExternalDeclarationHook externalDeclaration;
    // Whether a text may begin with "unit".
    bool unitsAllowed = true;
};

// Reads the top-level items of a text: the program or unit header, uses clauses, declarations
// and the main block (or a unit's final "end."), in the order a small state machine allows.
class ProgramReader {
public:
    // A text compiled for a uses clause, from inside a running compile, is a unit: it may
    // neither be a program nor have a main block.
    enum class Origin { MainText, UsesClause };

    ProgramReader(TokenCursor& cursor, SymbolTables& tables, MessageList& messages,
                  const ProgramHooks& hooks, Origin origin)
        : cursor_(cursor), tables_(tables), messages_(messages), hooks_(hooks), origin_(origin) {}

    // Reads up to and including the main block's "end." (or the unit's "end.").
    void read();

private:
    enum class State {
        Start,
        AfterProgram,
        AfterUnit,
        InInterface,
        InImplementation,
        AfterDeclaration,
    };

    void readHeader();
    void readUses();
    void readDeclaration();
    [[noreturn]] void failNotAllowed(const char* keyword) const;

    TokenCursor& cursor_;
    SymbolTables& tables_;
    MessageList& messages_;
    const ProgramHooks& hooks_;
    Origin origin_;
    State state_ = State::Start;
    bool isUnit_ = false;
};

}  // namespace tarn::script::compiler
