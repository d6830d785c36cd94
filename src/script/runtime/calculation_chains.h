#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each chain of two or three calculations on one whole-number local of the frame layout
// with constants or other such locals (x := (x * 31 + c) mod m, which the compiler writes as one
// calculation after another on x) a handler that keeps the value at hand from one to the next.
// Call after the handlers made for operand forms were chosen, before the loop steps are joined.
void joinCalculationChains(DecodedCode& code);

}  // namespace tarn::script::runtime
