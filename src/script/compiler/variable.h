#pragma once

#include <string>

#include "script/compiler/entity_name.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class Type;

// A global variable, or a local variable of a procedure (where temporaries are anonymous
// entries of the same list).
struct Variable {
    EntityName name;
    Type* type = nullptr;
    // Set when a script reads or writes it; an unused variable gets a hint at the end.
    bool used = false;
    // Upper-case name under which the host finds a global; empty when not exported.
    std::string exportName;
    std::string unit;
    SourcePosition position;
};

}  // namespace tarn::script::compiler
