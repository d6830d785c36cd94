/*
 * Replaces the general assignment handler with a direct byte store for constant stores into a
 * local array element at a local index. constantStore picks the specialised handler at decode time
 * from the constant's type code. At run time storeConstant falls back to the general assign when
 * the element cannot be located or has a different type code, so a mismatch never writes the wrong
 * width.
 */
#include "script/runtime/element_stores.h"

#include <cstring>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

// An element of the constant's type code takes its bytes; any other, and anything unusual, takes
// the assignment of any values.
template <TypeCode code, std::size_t size>
const Instruction* storeConstant(Interpreter& in, const Instruction& instruction) {
    F::Place element;
    if (!F::localElement(in, instruction.operands[0], element) || element.code != code)
        return whole_numbers::replaced<F::assign>(in, instruction);
    // The size template argument matches the type code, for example 4 bytes for tcS32.
    std::memcpy(element.data, instruction.operands[1].slot->data(), size);
    return F::next(in, instruction);
}

}  // namespace

Handler constantStore(const Instruction& assignment, Handler handler) {
    const Operand& value = assignment.operands[1];
    // Any other handler, opcode or operand form keeps the assignment's own handler, which null
    // signals.
    if (handler != F::assign || assignment.opcode != opAssign || assignment.operandCount != 2 ||
        !F::isLocalElement(assignment.operands[0]) || value.kind != Operand::Constant ||
        !value.slot)
        return nullptr;
    switch (value.slot->code()) {
        case tcU8:
            return storeConstant<tcU8, 1>;
        case tcChar:
            return storeConstant<tcChar, 1>;
        case tcS32:
            return storeConstant<tcS32, 4>;
        case tcU32:
            return storeConstant<tcU32, 4>;
        default:
            return nullptr;
    }
}

}  // namespace tarn::script::runtime
