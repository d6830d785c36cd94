#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

// A routine that the run time binds: a host routine declared from text, an external (DLL)
// declaration, or an accessor that the compiler makes for a class or interface member. It enters
// the script's procedure table only when a script first refers to it.
struct RegProc {
    EntityName name;  // accessors have none
    ParametersDecl parameters;
    // Written with its upper-case name, by which the run time binds it; otherwise the import
    // declaration alone tells the run time what to bind.
    bool exportName = true;
    std::string importDeclaration;
    // Its place in the procedure table; -1 until it is entered.
    std::int32_t procedureNumber = -1;
    std::string unit;
    SourcePosition position;
};

// The import declaration of a plain host routine: 1 when it has a result, else 0, then per
// parameter 1 when passed by reference, else 0.
std::string plainImportDeclaration(const ParametersDecl& parameters);
// The same bytes after an import declaration's prefix: a result byte and the parameter bytes.
void appendCallFlags(std::string& declaration, const ParametersDecl& parameters);

}  // namespace tarn::script::compiler
