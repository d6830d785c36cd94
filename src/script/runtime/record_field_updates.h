#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each update of a whole-number field of a record in a declared array from two fields of
// the same record (a[i].f := a[i].g op a[i].h, which the compiler writes as a temporary, three
// runs through a pointer temporary to the record and a pop), a handler that finds the record once
// and does without both temporaries. Call after the frame layout noted the declared arrays.
void joinRecordFieldUpdates(DecodedCode& code);

}  // namespace tarn::script::runtime
