#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/compiler/pascal_compiler.h"
#include "script/compiler/registration.h"
#include "script/compiler/symbol_tables.h"

namespace tarn::script::compiler {

// The outcome of compiling one text: whether it succeeded and the full text of every message.
struct CompileOutcome {
    bool succeeded = false;
    std::vector<std::string> messages;

    // The short text of the first error, or "" when there is none.
    std::string firstError;
};

// Compiles a text with a fresh compiler. `inspect` runs at the end of the run, while its tables
// still exist.
CompileOutcome compile(const std::string& text,
                       const std::function<void(SymbolTables&)>& inspect = {});

// The tables of a run with the SYSTEM names declared, for reading types and expressions
// directly.
struct SystemTables {
    SystemTables();

    std::string unit = "System";
    SymbolTables tables{unit};
    Registration registration{tables};

    Type& type(const char* name) { return *tables.types.find(NameKey(name)); }
};

}  // namespace tarn::script::compiler
