#pragma once

#include "script/runtime/builtin_routines_arguments.h"

// The built-in arithmetic and number conversions, computed in extended precision. A real that
// has no integer value in 64 bits, and an invalid operation (the square root of a negative
// number, the sine of an infinity), are "Math error".
namespace tarn::script::runtime::builtin {

bool sin(Exec& exec, ValueStack& stack);
bool cos(Exec& exec, ValueStack& stack);
bool sqrt(Exec& exec, ValueStack& stack);
bool abs(Exec& exec, ValueStack& stack);
// The integral part, toward zero.
bool intPart(Exec& exec, ValueStack& stack);
bool pi(Exec& exec, ValueStack& stack);
// To the nearest integer, ties to even, keeping the low 32 bits.
bool round(Exec& exec, ValueStack& stack);
// Toward zero, keeping the low 32 bits.
bool trunc(Exec& exec, ValueStack& stack);

// With '.' as the decimal separator whatever the locale.
bool strToFloat(Exec& exec, ValueStack& stack);
bool floatToStr(Exec& exec, ValueStack& stack);

}  // namespace tarn::script::runtime::builtin
