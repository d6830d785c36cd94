#include "script/runtime/element_tests.h"

#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

// The instructions of a test: pushType, assign, [boolNot,] setFlag, pop, jumpIfFlag.
constexpr std::size_t kLength = 5;

// When the temporary would be the new top slot with room for it and the element is a Boolean,
// the jump is taken as the instructions would take it; anything else pushes the temporary and
// goes on with the runs.
template <bool negated>
const Instruction* testElement(Interpreter& in, const Instruction& push) {
    const Instruction& read = *push.adjacent();
    const Instruction& setFlag = negated ? *read.adjacent()->adjacent() : *read.adjacent();
    const Instruction& jump = *setFlag.adjacent()->adjacent();
    F::Place element;
    if (!F::temporaryWouldFit(in, read.operands[0].variable, *push.type) ||
        !F::localElement(in, read.operands[1], element) || element.code != tcU8)
        return whole_numbers::replaced<F::pushType>(in, push);
    const bool value = *reinterpret_cast<const std::uint8_t*>(element.data) != 0;
    return F::flagAndJump(in, setFlag, jump, negated ? !value : value);
}

// The instruction after `instruction`, or null when the code ends there.
const Instruction* after(const DecodedCode& code, const Instruction& instruction) {
    return instruction.next < code.instructions.size() ? instruction.following : nullptr;
}

// The handler of a test that starts at `push`, or null when the instructions are none.
Handler testAt(const DecodedCode& code, const Instruction& push, std::uint8_t& count) {
    if (push.chosen != F::pushType || !push.type || push.type->code != tcU8) return nullptr;
    const Instruction* read = after(code, push);
    if (!read || read->opcode != opAssign || read->operandCount != 2 ||
        read->decodeError != ErNoError || !F::isPlainLocal(read->operands[0]) ||
        read->operands[0].variable.frameCode != tcU8 || !F::isLocalElement(read->operands[1]))
        return nullptr;
    const std::int32_t temporary = read->operands[0].variable.index;
    const Operand& element = read->operands[1];
    if (element.variable.index == temporary || element.indexVariable.index == temporary)
        return nullptr;
    const Instruction* setFlag = after(code, *read);
    const bool negated = setFlag && setFlag->opcode == opBoolNot;
    if (negated) {
        if (setFlag->chosen != F::boolNot || !F::isLocal(setFlag->operands[0], temporary))
            return nullptr;
        setFlag = after(code, *setFlag);
    }
    const Instruction* pop = setFlag ? after(code, *setFlag) : nullptr;
    const Instruction* jump = pop ? after(code, *pop) : nullptr;
    if (!jump || setFlag->chosen != F::setFlag || !F::isLocal(setFlag->operands[0], temporary) ||
        pop->chosen != F::pop || jump->chosen != F::jumpIfFlag || !jump->jumpTarget)
        return nullptr;
    count = negated ? kLength + 1 : kLength;
    return negated ? testElement<true> : testElement<false>;
}

}  // namespace

void joinElementTests(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& push, std::uint8_t& count) {
        return testAt(code, push, count);
    });
}

}  // namespace tarn::script::runtime
