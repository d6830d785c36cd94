#pragma once

#include <cstddef>
#include <optional>

#include "script/type_code.h"

// What the built-in routines share: their shape, and access to arguments and results that the
// value stack's typed accessors do not cover.
namespace tarn::script::runtime {

class Exec;
class ValueStack;
class Variant;
struct TypeRec;

namespace builtin {

// A built-in routine reads its arguments from the top of the call stack (a function's result
// pointer at -1 and its first argument at -2, a procedure's first argument at -1) and writes its
// result through the result pointer. False: it cannot take the arguments ("Could not call proc").
using Routine = bool (*)(Exec& exec, ValueStack& stack);

// Where a value lives once a pointer slot is followed.
struct ValueLocation {
    void* data;
    const TypeRec* type;
};

// The value of the slot at `index`, or its target when the slot is a pointer; nothing for a
// missing slot or a pointer without a target.
std::optional<ValueLocation> locate(ValueStack& stack, std::ptrdiff_t index);

// A by-reference argument, which must be of exactly the type code asked for; null otherwise.
void* referencedValue(ValueStack& stack, std::ptrdiff_t index, TypeCode code);
template <typename Value>
Value* referenced(ValueStack& stack, std::ptrdiff_t index, TypeCode code) {
    return static_cast<Value*>(referencedValue(stack, index, code));
}

// A Char argument: read as an assignment to a Char reads it, keeping the low eight bits.
char readChar(const ValueStack& stack, std::ptrdiff_t index);
void writeChar(ValueStack& stack, std::ptrdiff_t index, char c);

// Any value that converts to a variant; raises "Type Mismatch" for one that does not.
Variant readVariant(ValueStack& stack, std::ptrdiff_t index);
// Assigns the variant to the variable at `index`, converting it to the variable's type.
void writeVariant(Exec& exec, ValueStack& stack, std::ptrdiff_t index, const Variant& value);

}  // namespace builtin
}  // namespace tarn::script::runtime
