#pragma once

#include <optional>
#include <string>

#include "script/compiler/compiler_message.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

// Ends a compile run at the first error: thrown where the error is found and turned into a
// message where the run (or a host's declaration operation) catches it. It is deliberately no
// std::exception, so that no host handler catching those swallows it.
struct CompileError {
    // An error whose message was recorded already, or that ends the run without one.
    static CompileError silent() {
        CompileError error;
        error.recorded = true;
        return error;
    }

    ErrorKind kind = ErrorKind::CustomError;
    std::string parameter;
    SourcePosition position;
    // The module the message names; the current unit name when absent.
    std::optional<std::string> module;
    bool recorded = false;
};

}  // namespace tarn::script::compiler
