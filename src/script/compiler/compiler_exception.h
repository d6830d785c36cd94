#pragma once

#include <stdexcept>
#include <string>

namespace tarn::script::compiler {

// Raised by the declaration operations that hosts call: a type missing, a declaration text that
// does not parse, a call outside a compile run. Raised inside the uses event, its message becomes
// the text of a compile error.
class CompilerException : public std::runtime_error {
public:
    explicit CompilerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tarn::script::compiler
