#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each assignment of a whole number to a variable that the next instruction calculates
// with (x := a, then x := x op b, as the compiler writes x := a op b), a handler that does both;
// also where the assignment follows the push of a temporary in one run. Call after the handlers
// made for operand forms were chosen.
void joinAssignmentCalculations(DecodedCode& code);

}  // namespace tarn::script::runtime
