#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives the instructions and runs whose operands are plain locals, globals or constants (within
// a run through a pointer temporary, also record fields of its target) a handler made for
// those operands: it reaches each operand by its kind, without the checks for the others, and
// hands anything else to the handler it replaces. Call after the runs were fused.
void chooseOperandFormHandlers(DecodedCode& code);

}  // namespace tarn::script::runtime
