#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/constant_value.h"
#include "script/compiler/entity_name.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

// A named constant: declared by a script's const section, by an enumeration, or by a host.
struct Constant {
    // Stores an integer in the constant's own type: ordinal types take its low bits, real types
    // the converted value, Int64 the sign-extended value and Currency the value times 10000.
    // Any other type raises CompilerException "Constant Value Type Mismatch".
    void setIntegerValue(std::int32_t integer);

    EntityName name;
    ConstantValue value;  // hosts may also store a value of the constant's type directly
    std::string unit;
    SourcePosition position;
};

}  // namespace tarn::script::compiler
