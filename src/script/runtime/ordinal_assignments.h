#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// The handler made for an assignment between two plain locals whose types the frame layout
// knows to be Booleans, characters or whole numbers (Ord, Chr, a Boolean copied), in place of
// `handler`: the assignment alone, the assignment and a pop, or a pushType and the assignment
// (`assignment` is the assignment itself). Null when there is none.
Instruction::Handler ordinalAssignment(const Instruction& assignment, Instruction::Handler handler);

}  // namespace tarn::script::runtime
