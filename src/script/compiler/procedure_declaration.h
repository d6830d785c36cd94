#pragma once

#include <functional>
#include <memory>
#include <string>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/reg_proc.h"

namespace tarn::script::compiler {

class InternalProcedure;
class MessageList;
class SymbolTables;
class TokenCursor;

// Turns the heading of an external declaration (its parameters, its upper-case name and the
// text after "external") into a registered routine, or answers null after recording its own
// error.
using ExternalDeclarationHook = std::function<std::unique_ptr<RegProc>(
    const ParametersDecl& parameters, const std::string& upperName, const std::string& text)>;

// Reads a procedure or function declaration, from its keyword: a heading, then "external"
// 'text' ";", "forward" ";" or a body. A body completes a forward procedure of the same name
// when one is waiting.
class ProcedureDeclarationReader {
public:
    ProcedureDeclarationReader(TokenCursor& cursor, SymbolTables& tables, MessageList& messages,
                               const ExternalDeclarationHook& external)
        : cursor_(cursor), tables_(tables), messages_(messages), external_(external) {}

    // In a unit's interface part a heading alone declares a forward procedure.
    enum class Part { Heading, Declaration };
    void read(Part part);

private:
    ParametersDecl readHeadingParameters(const EntityName& name, bool isFunction,
                                         InternalProcedure* completing);
    void readExternal(const EntityName& name, ParametersDecl parameters);
    InternalProcedure& addProcedure(const EntityName& name, ParametersDecl parameters,
                                    SourcePosition at, bool forward);
    void readBody(InternalProcedure& procedure);

    TokenCursor& cursor_;
    SymbolTables& tables_;
    MessageList& messages_;
    const ExternalDeclarationHook& external_;
};

}  // namespace tarn::script::compiler
