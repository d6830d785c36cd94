#pragma once

#include "script/compiler/binary_operation.h"

namespace tarn::script::compiler {

class Type;
class TypeTable;
struct Value;

// The types that operations produce.
struct OperationTypes {
    Type* boolean;
    Type* string;
    Type* wideString;
    Type* variant;
};

// The type of a binary operation's result, or null when its operands do not allow it ("Type
// mismatch"). Numbers give the left type unless only the right one is real; 8-bit text gives a
// string, text with a 16-bit part a WideString; a Variant on either side of an arithmetic
// operation gives a Variant; sets combine only with sets of their own type; comparisons give
// Boolean. `as` gives the class its right side names (a type reference), which `types` numbers.
Type* binaryResultType(BinaryOperation operation, const Value& left, const Value& right,
                       const OperationTypes& types, TypeTable& typeTable);

}  // namespace tarn::script::compiler
