#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each instruction that starts one of the compiler's common runs of instructions (an if
// test, a loop test, a temporary pushed and used, a value used and popped) a handler that runs
// the whole run without returning to the loop in between. Each part is the same fast handler as
// alone, so the run does exactly what its instructions do one by one. A run around a temporary
// that lives only for the run (the Boolean of a test, the pointer to an array element) first
// tries a shortcut that leaves everything as the run would, without making the temporary. Call
// after every instruction has its chosen handler.
void fuseInstructions(DecodedCode& code);

}  // namespace tarn::script::runtime
