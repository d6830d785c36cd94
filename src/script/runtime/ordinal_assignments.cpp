#include "script/runtime/ordinal_assignments.h"

#include <array>
#include <cstddef>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using runs::run;
using whole_numbers::replaced;

// Two 32-bit signed whole numbers have handlers of their own (Form::Frame).
constexpr TypeCode kCodes[] = {tcU8, tcChar, tcU32, tcS32};
constexpr std::size_t kCodeCount = std::size(kCodes);

// With the frame in place, the value's code converted as any assignment of ordinals converts
// it; without, the assignment of any values.
template <TypeCode destination, TypeCode source>
const Instruction* assignOrdinal(Interpreter& in, const Instruction& instruction) {
    std::byte* frame = F::frameInPlace(in);
    if (!frame) return replaced<F::assign>(in, instruction);
    void* target = F::inFrame(in, frame, instruction.operands[0].variable, destination);
    const void* value = F::inFrame(in, frame, instruction.operands[1].variable, source);
    F::narrow(destination, target, F::widenOrdinal(source, value));
    return F::next(in, instruction);
}

// The handlers of one pair of codes: the assignment alone, then a pop, after a pushType.
struct Made {
    Handler alone, thenPop, afterPush;
};

template <std::size_t pair>
constexpr Made made() {
    constexpr TypeCode d = kCodes[pair / kCodeCount];
    constexpr TypeCode s = kCodes[pair % kCodeCount];
    return {assignOrdinal<d, s>, run<assignOrdinal<d, s>, F::pop>,
            run<F::pushType, assignOrdinal<d, s>>};
}

template <std::size_t... pairs>
constexpr auto madeForEachPair(std::index_sequence<pairs...>) {
    return std::array<Made, sizeof...(pairs)>{made<pairs>()...};
}

constexpr auto kMade = madeForEachPair(std::make_index_sequence<kCodeCount * kCodeCount>());

}  // namespace

Handler ordinalAssignment(const Instruction& assignment, Handler handler) {
    const Operand& target = assignment.operands[0];
    const Operand& value = assignment.operands[1];
    if (assignment.opcode != opAssign || assignment.operandCount != 2 || !F::isPlainLocal(target) ||
        !F::isPlainLocal(value))
        return nullptr;
    const std::size_t d = positionOf(kCodes, target.variable.frameCode);
    const std::size_t s = positionOf(kCodes, value.variable.frameCode);
    if (d == kCodeCount || s == kCodeCount || (kCodes[d] == tcS32 && kCodes[s] == tcS32))
        return nullptr;
    const Made& handlers = kMade[d * kCodeCount + s];
    if (handler == F::assign) return handlers.alone;
    if (handler == run<F::assign, F::pop>) return handlers.thenPop;
    if (handler == run<F::pushType, F::assign>) return handlers.afterPush;
    return nullptr;
}

}  // namespace tarn::script::runtime
