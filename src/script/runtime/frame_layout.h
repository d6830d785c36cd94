#pragma once

#include "script/runtime/instruction.h"

// Where the slots of a procedure's own frame lie, found once when the container loads.
namespace tarn::script::runtime {

struct TypeRec;

// Follows the pushes and pops of a procedure's code along every path to find, for each
// instruction, the types of the slots above its return address. When every path agrees and
// every pushed type is known, the procedure gets its frame size (DecodedCode::frameBytes) and
// each plain local operand the type code and offset of its slot (Operand::frameCode and
// frameOffset); otherwise nothing changes.
//
// A call whose stack has room for the whole frame right after the return address keeps all
// those slots at their offsets for as long as the call runs: the handlers then reach such a
// local without looking it up or testing its type.
void layOutFrame(DecodedCode& code, const TypeRec& pointerType, const TypeRec& returnAddressType);

}  // namespace tarn::script::runtime
