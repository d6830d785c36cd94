#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "script/runtime/instruction.h"
#include "script/runtime/value_stack.h"

// Where the slots of a procedure's own frame lie, found once when the container loads.
namespace tarn::script::runtime {

class Exec;
struct TypeRec;

// Follows the pushes and pops of a procedure's code along every path to find, for each
// instruction, the types of the slots above its return address. When every path agrees and
// every pushed type is known, the procedure gets its frame size (DecodedCode::frameBytes) and
// each local it names the type code and offset of its slot (VariableRef::frameCode and
// frameOffset); otherwise nothing changes.
//
// A call whose stack has room for the whole frame right after the return address, and whose
// arguments lie as DecodedCode::parameterSlots says, keeps all those slots at their offsets for
// as long as the call runs: the handlers then reach such a local or parameter without looking
// it up or testing its type.
//
// `declaration` is the procedure's (see declaredParameterTypes()); calls learn whether their
// arguments are where the called procedure's declaration promises (Instruction::argumentsInFrame).
void layOutFrame(DecodedCode& code, std::string_view declaration, const Exec& exec,
                 const TypeRec& pointerType, const TypeRec& returnAddressType);

// An argument slot a declaration promises: the slot's type, and for a parameter by reference
// the type of the variable it refers to, when the declaration names one.
struct DeclaredSlot {
    const TypeRec* type;
    const TypeRec* referenced;
};

// The argument slots a declaration such as "11 @11 !9" promises, nearest the return address
// first: a function's result variable, then each parameter, by reference (!) or by value (@).
// Stops at the first part it cannot read, or after `most`. Only a promise: each call checks
// its arguments.
std::vector<DeclaredSlot> declaredSlots(std::string_view declaration, const Exec& exec,
                                        const TypeRec& pointerType, std::size_t most);

// The slots' types alone.
std::vector<const TypeRec*> declaredParameterTypes(std::string_view declaration, const Exec& exec,
                                                   const TypeRec& pointerType, std::size_t most);

// Whether the arguments below a return address slot that was just pushed are where the frame
// layout of the called code counts on them to be.
[[gnu::always_inline]] inline bool parametersInPlace(const DecodedCode& code,
                                                     const ValueStack& stack,
                                                     const Slot& returnSlot) {
    const std::size_t count = code.parameterSlots.size();
    if (stack.count() <= count) return false;
    for (std::size_t k = 0; k < count; ++k) {
        const Slot* slot = stack.belowTop(k + 1);
        const DecodedCode::ParameterSlot& expected = code.parameterSlots[k];
        if (slot->code() != expected.code ||
            reinterpret_cast<const std::byte*>(slot) !=
                reinterpret_cast<const std::byte*>(&returnSlot) + expected.offset)
            return false;
    }
    return true;
}

}  // namespace tarn::script::runtime
