#include "script/runtime/field_conditions.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

// The instructions of a condition, by their place in it: for each comparison the Boolean
// temporary's push, the pointer temporary's push, its setPointer, the comparison and the
// pointer's pop; then the calculation, the second Boolean's pop, setFlag, the first Boolean's
// pop and the jump.
constexpr std::size_t kLength = 15;
constexpr std::size_t kFirst = 0, kSecond = 5;
constexpr std::size_t kCalculation = 10, kSetFlag = 12, kJump = 14;
constexpr std::size_t kPops[] = {4, 9, 11, 13};
// What the temporaries take at most, both Booleans and the second pointer.
constexpr std::size_t kTemporaryBytes = 2 * F::kSmallSlotBytes + F::kPointerSlotBytes;

using Parts = std::array<const Instruction*, kLength>;

// The comparison of a field of the record with a constant or a local; false when the local
// holds no whole number.
template <Form right>
[[gnu::always_inline]] inline bool compared(Interpreter& in, const F::Place& record,
                                            const Instruction& comparison, bool& outcome) {
    const Operand& field = comparison.operands[1];
    const std::int32_t* value = F::wholeNumber<right>(in, comparison.operands[2]);
    if (!value) return false;
    const auto fieldValue = *reinterpret_cast<const std::int32_t*>(record.data + field.fieldOffset);
    outcome = F::compareNumbers(comparison.subCode, fieldValue, *value);
    return true;
}

// When the frame is in place, the temporaries would be the new top slots with room for them
// and the element exists, both comparisons are made on the record and the jump is taken as the
// fifteen instructions would take it. Anything else pushes the first temporary and goes on with
// the runs.
template <std::uint8_t operation, Form firstRight, Form secondRight>
const Instruction* decide(Interpreter& in, const Instruction& push) {
    const Instruction& setPointer = *push.following->following;
    const Instruction& first = *setPointer.following;
    const Instruction& second = *first.following->following->following->following->following;
    const Instruction& setFlag = *second.following->following->following->following;
    const Instruction& jump = *setFlag.following->following;
    std::byte* frame = F::frameInPlace(in);
    F::Place record;
    bool one, other;
    if (!frame ||
        !F::frameTemporaryWouldFit(in, frame, first.operands[0].variable, kTemporaryBytes) ||
        !F::declaredRecord(in, frame, setPointer, record) ||
        !compared<firstRight>(in, record, first, one) ||
        !compared<secondRight>(in, record, second, other))
        return whole_numbers::replaced<F::pushType>(in, push);
    const bool value = operation == calcOr ? (one || other) : (one && other);
    return F::flagAndJump(in, setFlag, jump, value);
}

constexpr Form kRights[] = {Form::ConstantS32, Form::Frame};
constexpr std::size_t kRightCount = std::size(kRights);

template <std::uint8_t operation, std::size_t pair>
constexpr Handler made() {
    return decide<operation, kRights[pair / kRightCount], kRights[pair % kRightCount]>;
}

template <std::uint8_t operation, std::size_t... pairs>
constexpr auto madeForEachPair(std::index_sequence<pairs...>) {
    return std::array<Handler, sizeof...(pairs)>{made<operation, pairs>()...};
}

constexpr auto kOr = madeForEachPair<calcOr>(std::make_index_sequence<kRightCount * kRightCount>());
constexpr auto kAnd =
    madeForEachPair<calcAnd>(std::make_index_sequence<kRightCount * kRightCount>());

// The place of the form in kRights, or kRightCount.
std::size_t rightIndex(Form form) {
    std::size_t index = 0;
    while (index < kRightCount && kRights[index] != form)
        ++index;
    return index;
}

// The instructions from `first` on, or false when the code ends before.
bool partsFrom(const DecodedCode& code, const Instruction& first, Parts& parts) {
    const Instruction* part = &first;
    for (std::size_t n = 0; n < kLength; ++n) {
        parts[n] = part;
        if (n + 1 < kLength && part->next >= code.instructions.size()) return false;
        part = part->following;
    }
    return true;
}

// Whether the slot of `next` follows right after that of `ref`, which takes `bytes`.
bool follows(const VariableRef& ref, std::size_t bytes, const VariableRef& next) {
    return next.frameOffset == ref.frameOffset + static_cast<std::ptrdiff_t>(bytes);
}

// The comparison's form of its right operand when it compares a field of the pointer
// temporary, which setPointer sets to a record of a declared array, into the Boolean local
// `result`, with a constant or a local made before the condition; kRightCount when not.
std::size_t comparisonAt(const Parts& parts, std::size_t start, std::int32_t result,
                         std::int32_t firstTemporary) {
    const Instruction& boolean = *parts[start];
    const Instruction& pointer = *parts[start + 1];
    const Instruction& setPointer = *parts[start + 2];
    const Instruction& comparison = *parts[start + 3];
    const VariableRef& temporary = setPointer.operands[0].variable;
    if (boolean.chosen != F::pushType || !boolean.type || boolean.type->code != tcU8 ||
        ValueStack::slotBytes(*boolean.type) != F::kSmallSlotBytes ||
        pointer.chosen != F::pushType || !pointer.type || pointer.type->code != tcPointer ||
        ValueStack::slotBytes(*pointer.type) != F::kPointerSlotBytes ||
        setPointer.opcode != opSetPointer || !setPointer.declaredArray ||
        temporary.scope != VariableRef::Local || temporary.index != result + 1 ||
        comparison.opcode != opCompare || comparison.operandCount != 3 || comparison.subCode > 5 ||
        comparison.chosen == Interpreter::general || !F::isLocal(comparison.operands[0], result) ||
        comparison.operands[0].variable.frameCode != tcU8 ||
        comparison.operands[1].kind != Operand::IndexedByNumber ||
        !F::sameVariable(comparison.operands[1].variable, temporary) ||
        !follows(comparison.operands[0].variable, F::kSmallSlotBytes, temporary))
        return kRightCount;
    const Operand& right = comparison.operands[2];
    const std::size_t form = rightIndex(F::formOf(right));
    if (form < kRightCount && kRights[form] == Form::Frame &&
        right.variable.index >= firstTemporary)
        return kRightCount;
    return form;
}

// The handler of a condition that starts at `push`, or null when the instructions are none.
Handler conditionAt(const DecodedCode& code, const Instruction& push) {
    Parts parts;
    if (push.chosen != F::pushType || !partsFrom(code, push, parts)) return nullptr;
    const Instruction& first = *parts[kFirst + 3];
    const Instruction& second = *parts[kSecond + 3];
    const std::int32_t one = first.operands[0].variable.index;
    const std::int32_t other = one + 1;
    if (first.opcode != opCompare || first.operandCount == 0 || second.operandCount == 0)
        return nullptr;
    const std::size_t firstRight = comparisonAt(parts, kFirst, one, one);
    const std::size_t secondRight = comparisonAt(parts, kSecond, other, one);
    if (firstRight == kRightCount || secondRight == kRightCount) return nullptr;
    const Instruction& firstPointer = *parts[kFirst + 2];
    const Instruction& secondPointer = *parts[kSecond + 2];
    const Operand& source = firstPointer.operands[1];
    const Instruction& calculation = *parts[kCalculation];
    const Instruction& setFlag = *parts[kSetFlag];
    const Instruction& jump = *parts[kJump];
    for (const std::size_t n : kPops)
        if (parts[n]->chosen != F::pop) return nullptr;
    if (secondPointer.declaredArray != firstPointer.declaredArray ||
        !F::sameVariable(secondPointer.operands[1].variable, source.variable) ||
        !F::sameVariable(secondPointer.operands[1].indexVariable, source.indexVariable) ||
        !follows(first.operands[0].variable, F::kSmallSlotBytes, second.operands[0].variable) ||
        calculation.opcode != opCalc || calculation.operandCount != 2 ||
        (calculation.subCode != calcOr && calculation.subCode != calcAnd) ||
        !F::isLocal(calculation.operands[0], one) || !F::isLocal(calculation.operands[1], other) ||
        calculation.chosen == Interpreter::general || setFlag.chosen != F::setFlag ||
        !F::isLocal(setFlag.operands[0], one) || jump.chosen != F::jumpIfFlag || !jump.jumpTarget)
        return nullptr;
    const std::size_t pair = firstRight * kRightCount + secondRight;
    return calculation.subCode == calcOr ? kOr[pair] : kAnd[pair];
}

}  // namespace

void joinFieldConditions(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if (const Handler handler = conditionAt(code, instruction)) {
            instruction.fused = instruction.run = handler;
            instruction.fusedCount = kLength;
        }
    }
}

}  // namespace tarn::script::runtime
