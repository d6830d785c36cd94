#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each test of a for loop whose limit is calculated at every test (for K := 0 to N - 1: a
// whole-number temporary takes N, a constant is added or subtracted, the counter is compared with
// it into the loop's Boolean, the temporary is popped, and the loop ends when the Boolean is
// false) a handler that makes the test without the temporary. Call after the handlers made for
// operand forms and pair calculations were chosen, before the loop steps are joined.
void joinCalculatedLimits(DecodedCode& code);

}  // namespace tarn::script::runtime
