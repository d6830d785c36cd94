#pragma once

namespace tarn::script::compiler {

class InternalProcedure;
class SymbolTables;
class TokenCursor;

// Reads the const, type, var and label sections of a script, each starting at its keyword.
class SectionReader {
public:
    SectionReader(TokenCursor& cursor, SymbolTables& tables) : cursor_(cursor), tables_(tables) {}

    // name "=" constant expression ";", repeated. A constant may hide a type name.
    void readConstSection();
    // name "=" type expression ";", repeated; a procedure or function heading ends the section.
    void readTypeSection();
    // names ":" type expression ";", repeated: globals outside procedures, or the locals of
    // `scope`.
    void readVarSection(InternalProcedure* scope);
    // names ";": labels of `owner` (the main procedure outside procedures).
    void readLabelSection(InternalProcedure& owner);

private:
    void readTypeDeclaration();

    TokenCursor& cursor_;
    SymbolTables& tables_;
};

// Attribute lists name attribute types, and no attribute type can be registered, so an
// attribute list always fails: "Identifier expected", or "Unknown type '%s'" with the name.
[[noreturn]] void rejectAttributeList(TokenCursor& cursor);

}  // namespace tarn::script::compiler
