#include "script/runtime/joined_conditions.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

// The instructions of a condition on fields, by their place in it: for each comparison the
// Boolean temporary's push, the pointer temporary's push, its setPointer, the comparison and the
// pointer's pop; then the calculation, the second Boolean's pop, setFlag, the first Boolean's
// pop and the jump. A condition on locals has neither pointer's push, setPointer or pop.
constexpr std::size_t kLength = 15;
constexpr std::size_t kFirst = 0, kSecond = 5;
constexpr std::size_t kCalculation = 10;
constexpr std::size_t kPlainLength = 9;
constexpr std::size_t kPlainSecond = 2, kPlainCalculation = 4;
// What the temporaries take at most: both Booleans, and for fields the second pointer.
constexpr std::size_t kTemporaryBytes = 2 * F::kSmallSlotBytes + F::kPointerSlotBytes;
constexpr std::size_t kPlainTemporaryBytes = 2 * F::kSmallSlotBytes;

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

// The comparison of a local with a constant or a local; the same.
template <Form right>
[[gnu::always_inline]] inline bool compared(Interpreter& in, const Instruction& comparison,
                                            bool& outcome) {
    const std::int32_t* left = F::wholeNumber<Form::Frame>(in, comparison.operands[1]);
    const std::int32_t* value = F::wholeNumber<right>(in, comparison.operands[2]);
    if (!left || !value) return false;
    outcome = F::compareNumbers(comparison.subCode, *left, *value);
    return true;
}

// The jump of a condition whose comparisons came out as `one` and `other`.
template <std::uint8_t operation>
[[gnu::always_inline]] inline const Instruction* joined(Interpreter& in, const Instruction& setFlag,
                                                        bool one, bool other) {
    const bool value = operation == calcOr ? (one || other) : (one && other);
    return F::flagAndJump(in, setFlag, *setFlag.adjacent()->adjacent(), value);
}

// When the frame is in place, the temporaries would be the new top slots with room for them
// and the element exists, both comparisons are made on the record and the jump is taken as the
// fifteen instructions would take it. Anything else pushes the first temporary and goes on with
// the runs.
template <std::uint8_t operation, Form firstRight, Form secondRight>
const Instruction* decide(Interpreter& in, const Instruction& push) {
    const Instruction& setPointer = *push.adjacent()->adjacent();
    const Instruction& first = *setPointer.adjacent();
    const Instruction& second = *first.adjacent()->adjacent()->adjacent()->adjacent()->adjacent();
    const Instruction& setFlag = *second.adjacent()->adjacent()->adjacent()->adjacent();
    std::byte* frame = F::frameInPlace(in);
    F::Place record;
    bool one, other;
    if (!frame ||
        !F::frameTemporaryWouldFit(in, frame, first.operands[0].variable, kTemporaryBytes) ||
        !F::declaredRecord(in, frame, setPointer, record) ||
        !compared<firstRight>(in, record, first, one) ||
        !compared<secondRight>(in, record, second, other))
        return whole_numbers::replaced<F::pushType>(in, push);
    return joined<operation>(in, setFlag, one, other);
}

// The same for a condition on locals, of nine instructions.
template <std::uint8_t operation, Form firstRight, Form secondRight>
const Instruction* decidePlain(Interpreter& in, const Instruction& push) {
    const Instruction& first = *push.adjacent();
    const Instruction& second = *first.adjacent()->adjacent();
    const Instruction& setFlag = *second.adjacent()->adjacent()->adjacent();
    std::byte* frame = F::frameInPlace(in);
    bool one, other;
    if (!frame ||
        !F::frameTemporaryWouldFit(in, frame, first.operands[0].variable, kPlainTemporaryBytes) ||
        !compared<firstRight>(in, first, one) || !compared<secondRight>(in, second, other))
        return whole_numbers::replaced<F::pushType>(in, push);
    return joined<operation>(in, setFlag, one, other);
}

constexpr Form kRights[] = {Form::ConstantS32, Form::Frame};
constexpr std::size_t kRightCount = std::size(kRights);

template <std::uint8_t operation, bool plain, std::size_t pair>
constexpr Handler made() {
    constexpr Form first = kRights[pair / kRightCount];
    constexpr Form second = kRights[pair % kRightCount];
    if constexpr (plain) return decidePlain<operation, first, second>;
    return decide<operation, first, second>;
}

// The handlers of conditions on fields, then on locals, by the forms of their right operands.
template <std::uint8_t operation, std::size_t... pairs>
constexpr auto madeForEachPair(std::index_sequence<pairs...>) {
    return std::array<std::array<Handler, sizeof...(pairs)>, 2>{
        {{made<operation, false, pairs>()...}, {made<operation, true, pairs>()...}}};
}

constexpr auto kOr = madeForEachPair<calcOr>(std::make_index_sequence<kRightCount * kRightCount>());
constexpr auto kAnd =
    madeForEachPair<calcAnd>(std::make_index_sequence<kRightCount * kRightCount>());

// Whether the slot of `next` follows right after that of `ref`, which takes `bytes`.
bool follows(const VariableRef& ref, std::size_t bytes, const VariableRef& next) {
    return next.frameOffset == ref.frameOffset + static_cast<std::ptrdiff_t>(bytes);
}

// Whether the operand is a local of the frame layout's whole numbers that the condition's
// temporaries, the first of which is `firstTemporary`, leave alone.
bool isOlderLocal(const Operand& operand, std::int32_t firstTemporary) {
    return F::formOf(operand) == Form::Frame && operand.variable.index < firstTemporary;
}

// The place in kRights of the form of the comparison's right operand, when the comparison goes
// into the Boolean local `result` and its right operand is a constant or an older local;
// kRightCount when not.
std::size_t rightOf(const Instruction& comparison, std::int32_t result,
                    std::int32_t firstTemporary) {
    if (comparison.opcode != opCompare || comparison.operandCount != 3 || comparison.subCode > 5 ||
        comparison.chosen == Interpreter::general || !F::isLocal(comparison.operands[0], result) ||
        comparison.operands[0].variable.frameCode != tcU8)
        return kRightCount;
    const Operand& right = comparison.operands[2];
    const std::size_t form = positionOf(kRights, F::formOf(right));
    if (form < kRightCount && kRights[form] == Form::Frame && !isOlderLocal(right, firstTemporary))
        return kRightCount;
    return form;
}

// The place in kRights of the right operand's form of a comparison of a field of the pointer
// temporary, which setPointer sets to a record of a declared array; kRightCount when not.
std::size_t fieldComparisonAt(const Parts& parts, std::size_t start, std::int32_t result,
                              std::int32_t firstTemporary) {
    const Instruction& setPointer = *parts[start + 2];
    const Instruction& comparison = *parts[start + 3];
    const VariableRef& temporary = setPointer.operands[0].variable;
    if (!pushesType(*parts[start], tcU8, F::kSmallSlotBytes) ||
        !pushesType(*parts[start + 1], tcPointer, F::kPointerSlotBytes) ||
        setPointer.opcode != opSetPointer || !setPointer.declaredArray ||
        temporary.scope != VariableRef::Local || temporary.index != result + 1 ||
        comparison.operands[1].kind != Operand::IndexedByNumber ||
        !F::sameVariable(comparison.operands[1].variable, temporary) ||
        !follows(comparison.operands[0].variable, F::kSmallSlotBytes, temporary))
        return kRightCount;
    return rightOf(comparison, result, firstTemporary);
}

// The handler for the operation that joins the Boolean locals `one` and the one after it at
// parts[calculation], which a pop, setFlag, a pop and the jump follow; null when they do not.
Handler joinedAt(const Parts& parts, std::size_t calculation, std::int32_t one, bool plain,
                 std::size_t pair) {
    const Instruction& join = *parts[calculation];
    const Instruction& setFlag = *parts[calculation + 2];
    const Instruction& jump = *parts[calculation + 4];
    if (join.opcode != opCalc || join.operandCount != 2 ||
        (join.subCode != calcOr && join.subCode != calcAnd) ||
        join.chosen == Interpreter::general || !F::isLocal(join.operands[0], one) ||
        !F::isLocal(join.operands[1], one + 1) || parts[calculation + 1]->chosen != F::pop ||
        setFlag.chosen != F::setFlag || !F::isLocal(setFlag.operands[0], one) ||
        parts[calculation + 3]->chosen != F::pop || jump.chosen != F::jumpIfFlag ||
        !jump.jumpTarget)
        return nullptr;
    return (join.subCode == calcOr ? kOr : kAnd)[plain][pair];
}

Handler joinedAt(const Parts& parts, std::size_t calculation, std::int32_t one, bool plain,
                 std::size_t firstRight, std::size_t secondRight) {
    if (firstRight == kRightCount || secondRight == kRightCount) return nullptr;
    return joinedAt(parts, calculation, one, plain, firstRight * kRightCount + secondRight);
}

// The handler of a condition on fields that starts at `push`, or null.
Handler fieldConditionAt(const DecodedCode& code, const Instruction& push) {
    Parts parts;
    if (!instructionsFrom<kLength>(code, push, parts)) return nullptr;
    const Instruction& first = *parts[kFirst + 3];
    const Instruction& second = *parts[kSecond + 3];
    const Instruction& firstPointer = *parts[kFirst + 2];
    const Instruction& secondPointer = *parts[kSecond + 2];
    if (first.opcode != opCompare || first.operandCount == 0 || second.opcode != opCompare ||
        second.operandCount == 0 || parts[kFirst + 4]->chosen != F::pop ||
        parts[kSecond + 4]->chosen != F::pop)
        return nullptr;
    const std::int32_t one = first.operands[0].variable.index;
    const std::size_t firstRight = fieldComparisonAt(parts, kFirst, one, one);
    const std::size_t secondRight = fieldComparisonAt(parts, kSecond, one + 1, one);
    if (firstRight == kRightCount || secondRight == kRightCount) return nullptr;
    const Operand& source = firstPointer.operands[1];
    if (secondPointer.declaredArray != firstPointer.declaredArray ||
        !F::sameVariable(secondPointer.operands[1].variable, source.variable) ||
        !F::sameVariable(secondPointer.operands[1].indexVariable, source.indexVariable) ||
        !follows(first.operands[0].variable, F::kSmallSlotBytes, second.operands[0].variable))
        return nullptr;
    return joinedAt(parts, kCalculation, one, false, firstRight, secondRight);
}

// The handler of a condition on locals that starts at `push`, or null.
Handler plainConditionAt(const DecodedCode& code, const Instruction& push) {
    Parts parts;
    if (!instructionsFrom<kPlainLength>(code, push, parts)) return nullptr;
    const Instruction& first = *parts[1];
    const Instruction& second = *parts[kPlainSecond + 1];
    if (first.opcode != opCompare || first.operandCount != 3 ||
        !pushesType(push, tcU8, F::kSmallSlotBytes) ||
        !pushesType(*parts[kPlainSecond], tcU8, F::kSmallSlotBytes))
        return nullptr;
    const std::int32_t one = first.operands[0].variable.index;
    if (!isOlderLocal(first.operands[1], one) || second.operandCount != 3 ||
        !isOlderLocal(second.operands[1], one) ||
        !follows(first.operands[0].variable, F::kSmallSlotBytes, second.operands[0].variable))
        return nullptr;
    return joinedAt(parts, kPlainCalculation, one, true, rightOf(first, one, one),
                    rightOf(second, one + 1, one));
}

}  // namespace

void joinConditions(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& push, std::uint8_t& count) {
        Handler handler = plainConditionAt(code, push);
        count = kPlainLength;
        if (!handler) {
            handler = fieldConditionAt(code, push);
            count = kLength;
        }
        return handler;
    });
}

}  // namespace tarn::script::runtime
