#pragma once

#include <string>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;

// The grammars of the routine headings that hosts declare as text.
enum class HeadingGrammar {
    // "procedure" or "function", the name, optional "(" groups ")" and for a function ":" and a
    // type name; a group is an optional const, out or var, names and ":" with a type name.
    Short,
    // The short grammar where a parameter type may also be "array of const", "array of" a type
    // name (an open array) or the word const alone (an untyped parameter).
    Full,
    // The full grammar, where a text may also begin with "constructor".
    ClassMember,
};

struct RoutineHeading {
    EntityName name;
    bool isConstructor = false;
    ParametersDecl parameters;
};

// Reads the heading at the start of a declaration text and nothing after it. Every type it names
// must exist. `name` receives the routine's name as soon as it is read, for the message of a
// failure; a failure is thrown as CompileError.
RoutineHeading readRoutineHeading(TokenCursor& cursor, SymbolTables& tables, HeadingGrammar grammar,
                                  std::string& name);

}  // namespace tarn::script::compiler
