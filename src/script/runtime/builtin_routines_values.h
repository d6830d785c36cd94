#pragma once

#include "script/runtime/builtin_routines_arguments.h"

// The built-in routines that look at a value's type rather than its contents.
namespace tarn::script::runtime::builtin {

// Whether the argument (its own slot, or a pointer's target) is not zero, empty or none; it
// must be a whole number of up to 32 bits, a string, a PChar, a dynamic array, an object or an
// interface.
bool assigned(Exec& exec, ValueStack& stack);
// The size of the argument's type in this process, 0 when it has none.
bool sizeOf(Exec& exec, ValueStack& stack);
// The argument is a dynamic array by reference.
bool getArrayLength(Exec& exec, ValueStack& stack);
bool setArrayLength(Exec& exec, ValueStack& stack);

}  // namespace tarn::script::runtime::builtin
