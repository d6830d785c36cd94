#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// The handler made for an assignment of a whole-number, Boolean or character constant to an
// element of a local array at a local's index (a[i] := 0, flags[j] := True) in place of
// `handler`, the assignment's own; null when there is none. It stores the constant's bytes when
// the element is of the constant's type code.
Instruction::Handler constantStore(const Instruction& assignment, Instruction::Handler handler);

}  // namespace tarn::script::runtime
