#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each condition of a jump that joins two comparisons of whole numbers by and or or a
// handler that makes both comparisons and the jump without pushing the Boolean temporaries the
// compiler writes for them: comparisons of locals with constants or locals ((c >= 97) and
// (c <= 122)), and comparisons of whole-number fields of one record in a declared array
// ((a[i].f < 0) or (a[i].g >= w)), whose record it finds once. Call after the frame layout noted
// the declared arrays and the handlers made for operand forms were chosen.
void joinConditions(DecodedCode& code);

}  // namespace tarn::script::runtime
