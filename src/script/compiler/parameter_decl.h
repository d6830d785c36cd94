#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class Type;

// How an argument is passed: `const` passes by value too; `out` and `var` pass by reference.
enum class ParameterMode : std::uint8_t {
    Value = 0,
    Out = 1,
    Var = 2,
};

struct ParameterDecl {
    bool byReference() const { return mode != ParameterMode::Value; }

    std::string name;  // as written
    ParameterMode mode = ParameterMode::Value;
    Type* type = nullptr;  // none: an untyped parameter, which takes any argument
    std::string unit;
    SourcePosition position;
};

// The parameters and the result type (none for a procedure) of a routine or procedural type.
struct ParametersDecl {
    // The same result type record, and parameter by parameter the same mode and type record;
    // names do not count.
    bool sameAs(const ParametersDecl& other) const;

    std::vector<ParameterDecl> parameters;
    Type* result = nullptr;
};

}  // namespace tarn::script::compiler
