#pragma once

#include <functional>
#include <span>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;
class Type;

// How the parameter groups of a list give their types.
enum class ParameterTypeSyntax {
    TypeName,        // procedural types
    TypeExpression,  // procedure headings
};

// Called for each parameter name before it is added, with the names read before it in the
// list; it fails the read to refuse the name.
using ParameterNameCheck = std::function<void(
    const EntityName& name, std::span<const EntityName> earlier, SourcePosition at)>;

// Reads the parameter list at the cursor, if there is one, into `declaration`:
// "(" group {";" group} ")", a group being an optional const, out or var, names separated by ","
// and ":" with the type. A missing ":" is "colon (':') expected", a missing ")" "Close round
// expected". The types are not numbered.
void readParameterList(TokenCursor& cursor, SymbolTables& tables, ParameterTypeSyntax syntax,
                       ParametersDecl& declaration, const ParameterNameCheck& checkName = {});

// Reads a type name and steps past it: "Identifier expected" or "Unknown type '%s'".
Type& readTypeName(TokenCursor& cursor, SymbolTables& tables);

}  // namespace tarn::script::compiler
