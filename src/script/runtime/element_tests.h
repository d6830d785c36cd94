#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each jump on a Boolean element of a local array at a local's index (if flags[i] then, if
// not flags[i] then: a Boolean temporary, the element assigned to it, perhaps its negation,
// setFlag, the temporary's pop and jumpIfFlag) a handler that tests the element where it lies.
// Call after the handlers made for operand forms were chosen.
void joinElementTests(DecodedCode& code);

}  // namespace tarn::script::runtime
