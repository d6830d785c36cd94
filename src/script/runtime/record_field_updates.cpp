#include "script/runtime/record_field_updates.h"

#include <array>
#include <cstdint>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

// The instructions of an update, by their place in it: the whole-number temporary's push, then
// for each of reading the first field, calculating with the second and writing the result, the
// pointer temporary's push, its setPointer, the use and its pop; last the temporary's pop.
constexpr std::size_t kLength = 14;
constexpr std::size_t kRead = 3, kCalculation = 7, kWrite = 11;
constexpr std::size_t kSetPointers[] = {2, 6, 10};

using Parts = std::array<const Instruction*, kLength>;

// A whole-number field of the record, at the offset the frame layout found.
[[gnu::always_inline]] inline std::int32_t& field(std::byte* record, const Operand& operand) {
    return *reinterpret_cast<std::int32_t*>(record + operand.fieldOffset);
}

// When the frame is in place, both temporaries would be the new top slots with room for them,
// the array is the one its declaration gives and the element exists, the update is done on the
// record and leaves everything as the fourteen instructions would. Anything else pushes the
// temporary and goes on with the runs.
template <std::uint8_t operation>
const Instruction* update(Interpreter& in, const Instruction& push) {
    const Instruction& read = *push.adjacent()->adjacent()->adjacent();
    const Instruction& calculation = *read.adjacent()->adjacent()->adjacent()->adjacent();
    const Instruction& setPointer = *calculation.adjacent()->adjacent()->adjacent();
    const Instruction& write = *setPointer.adjacent();
    std::byte* frame = F::frameInPlace(in);
    F::Place record;
    std::uint32_t result;
    if (!frame ||
        !F::frameTemporariesWouldFit(in, frame, read.operands[0].variable, F::kSmallSlotBytes,
                                     setPointer.operands[0].variable, F::kPointerSlotBytes) ||
        !F::declaredRecord(in, frame, setPointer, record) ||
        !F::apply<operation>(
            true, static_cast<std::uint32_t>(field(record.data, read.operands[1])),
            static_cast<std::uint32_t>(field(record.data, calculation.operands[1])), result))
        return whole_numbers::replaced<F::pushType>(in, push);
    field(record.data, write.operands[0]) = static_cast<std::int32_t>(result);
    return write.adjacent()->adjacent()->adjacent();
}

constexpr Handler kUpdates[] = {update<calcAdd>, update<calcSubtract>, update<calcMultiply>,
                                update<calcDivide>, update<calcModulo>};

// Whether the operand is a field, by number, of the pointer temporary.
bool isField(const Operand& operand, const VariableRef& pointer) {
    return operand.kind == Operand::IndexedByNumber && F::sameVariable(operand.variable, pointer);
}

// The handler of an update that starts at `push`, or null when the instructions are no update.
Handler updateAt(const DecodedCode& code, const Instruction& push) {
    Parts parts;
    if (!pushesType(push, tcS32, F::kSmallSlotBytes) ||
        !instructionsFrom<kLength>(code, push, parts))
        return nullptr;
    const Instruction& first = *parts[kSetPointers[0]];
    const VariableRef& pointer = first.operands[0].variable;
    const VariableRef& temporary = parts[kRead]->operands[0].variable;
    for (const std::size_t n : kSetPointers) {
        const Instruction& setPointer = *parts[n];
        const Operand& source = setPointer.operands[1];
        if (parts[n - 1]->chosen != F::pushType || parts[n + 2]->chosen != F::pop ||
            parts[n + 1]->chosen == Interpreter::general ||
            setPointer.declaredArray != first.declaredArray || !setPointer.declaredArray ||
            !F::sameVariable(setPointer.operands[0].variable, pointer) ||
            !F::sameVariable(source.variable, first.operands[1].variable) ||
            !F::sameVariable(source.indexVariable, first.operands[1].indexVariable) ||
            F::sameVariable(source.variable, temporary) ||
            F::sameVariable(source.indexVariable, temporary))
            return nullptr;
    }
    const Instruction& read = *parts[kRead];
    const Instruction& calculation = *parts[kCalculation];
    const Instruction& write = *parts[kWrite];
    if (parts[kLength - 1]->chosen != F::pop || read.opcode != opAssign ||
        !F::isLocal(read.operands[0], temporary.index) || temporary.frameCode != tcS32 ||
        !isField(read.operands[1], pointer) || calculation.opcode != opCalc ||
        calculation.operandCount != 2 || calculation.subCode >= std::size(kUpdates) ||
        !F::isLocal(calculation.operands[0], temporary.index) ||
        !isField(calculation.operands[1], pointer) || write.opcode != opAssign ||
        !isField(write.operands[0], pointer) || !F::isLocal(write.operands[1], temporary.index))
        return nullptr;
    return kUpdates[calculation.subCode];
}

}  // namespace

void joinRecordFieldUpdates(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& push, std::uint8_t& count) {
        count = kLength;
        return updateAt(code, push);
    });
}

}  // namespace tarn::script::runtime
