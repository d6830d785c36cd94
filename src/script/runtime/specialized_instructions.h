#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives the instructions and runs on 32-bit signed whole numbers whose operands are plain
// locals, globals or constants a handler made for those operands: it reaches each operand by
// its kind, without the checks for the others, and hands anything else to the handler it
// replaces. Call after the runs were fused.
void specializeInstructions(DecodedCode& code);

}  // namespace tarn::script::runtime
