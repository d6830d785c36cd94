#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each condition of a jump that joins, by and or or, two comparisons of whole-number fields
// of one record in a declared array with constants or locals ((a[i].f < 0) or (a[i].g >= w), which
// the compiler writes as two Boolean temporaries each set through a pointer temporary, the
// calculation, setFlag and jumpIfFlag) a handler that finds the record once and pushes none of
// the temporaries. Call after the frame layout noted the declared arrays and the handlers made for
// operand forms were chosen.
void joinFieldConditions(DecodedCode& code);

}  // namespace tarn::script::runtime
