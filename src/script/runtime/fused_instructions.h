#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each instruction that starts one of the compiler's common runs of instructions (an if
// test, a loop test, a temporary pushed and used, a value used and popped) a handler that runs
// the whole run without returning to the loop in between. Each part is the same fast handler as
// alone, so the run does exactly what its instructions do one by one. Call after every
// instruction has its chosen handler.
void fuseInstructions(DecodedCode& code);

}  // namespace tarn::script::runtime
