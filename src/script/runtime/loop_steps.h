#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each step of a whole-number counter that jumps back at once (inc or dec, then jump, as
// the compiler ends a for loop; an addition or subtraction of a local or a constant, then jump,
// as a while loop may end), a handler that takes the jump itself; when the jump goes to a test
// of the counter against a limit, the handler runs that test too. Call after the handlers made
// for operand forms were chosen.
void joinLoopSteps(DecodedCode& code);

}  // namespace tarn::script::runtime
