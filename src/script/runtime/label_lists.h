#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each list of case labels that a case statement tests one after another (links of
// pushType, compare for equality with a whole-number constant, or into the list's Boolean,
// pop, all on the same selector) a handler that tests the selector against every constant of
// the list at once, which leaves everything as the links would. Call after the operand forms
// were chosen.
void joinLabelLists(DecodedCode& code);

}  // namespace tarn::script::runtime
