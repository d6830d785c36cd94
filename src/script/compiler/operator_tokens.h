#pragma once

#include <optional>

#include "script/compiler/binary_operation.h"
#include "script/compiler/script_token_kind.h"

namespace tarn::script::compiler {

// The binary operator a token stands for at each level of an expression, lowest precedence
// first, or none. Constant expressions take all but `as`, `is` and `in`.
std::optional<BinaryOperation> comparisonOperator(ScriptTokenKind kind);
std::optional<BinaryOperation> addingOperator(ScriptTokenKind kind);
std::optional<BinaryOperation> multiplyingOperator(ScriptTokenKind kind);

}  // namespace tarn::script::compiler
