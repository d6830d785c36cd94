#include "script/runtime/slot_runs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using whole_numbers::replaced;

constexpr std::size_t kLongestRun = 4;

// The pushes of `count` small slots, placed together when they all fit inline; otherwise the
// first goes alone and the loop goes on with the next.
template <std::size_t count>
const Instruction* pushSmallTypes(Interpreter& in, const Instruction& first) {
    std::array<const TypeRec*, count> types;
    const Instruction* push = &first;
    for (std::size_t k = 0; k < count; ++k) {
        types[k] = push->type;
        push = push->adjacent();
    }
    if (!F::tryPushSmallTypes(in, types)) return replaced<F::pushSmallType>(in, first);
    return push;
}

// The pops of `count` slots of the frame in place, removed together unless one is a pointer that
// owns its copy; otherwise the first goes alone and the loop goes on with the next.
template <std::size_t count>
const Instruction* popFrameSlots(Interpreter& in, const Instruction& first) {
    std::byte* frame = F::frameInPlace(in);
    if (!frame) return replaced<F::pop>(in, first);
    const Instruction* pop = &first;
    Slot* lowest = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        const VariableRef& known = pop->operands[0].variable;
        lowest = Slot::fromData(F::inFrame(in, frame, known, known.frameCode));
        if (known.frameCode == tcPointer && F::as<PointerValue>(lowest->data()).owned)
            return replaced<F::pop>(in, first);
        pop = pop->adjacent();
    }
    F::dropFrameSlots(in, lowest, count);
    return pop;
}

// The handler of the run of `length` instructions, two to kLongestRun, among `handlers`.
template <Handler... handlers>
Handler ofLength(std::size_t length) {
    static_assert(sizeof...(handlers) == kLongestRun - 1);
    static constexpr Handler byLength[] = {handlers...};
    return byLength[length - 2];
}

// Whether the instruction runs alone, or as the first of a run of the loop's that goes on with
// the next instruction after doing it, or as the second of such a pair that `previous` starts:
// a join over it then hides no other.
bool runsPlainly(const Instruction& instruction, const Instruction* previous) {
    static constexpr Handler pairs[] = {runs::run<F::pushType, F::pushType>,
                                        runs::run<F::pop, F::pop>};
    static constexpr Handler pushesBefore[] = {runs::run<F::pushType, F::assign>,
                                               runs::run<F::pushType, F::setPointer>};
    const auto isPair = [](const Instruction& run) {
        return positionOf(pairs, run.fused) < std::size(pairs);
    };
    return instruction.fused == instruction.chosen || isPair(instruction) ||
           positionOf(pushesBefore, instruction.fused) < std::size(pushesBefore) ||
           (previous && isPair(*previous));
}

bool pushesSmallSlot(const Instruction& instruction, const Instruction* previous) {
    return instruction.chosen == F::pushType && instruction.type && instruction.type->laidOut &&
           ValueStack::slotBytes(*instruction.type) == F::kSmallSlotBytes &&
           runsPlainly(instruction, previous);
}

bool popsKnownSlot(const Instruction& instruction, const Instruction* previous) {
    return instruction.chosen == F::pop &&
           instruction.operands[0].variable.frameCode != tcReturnAddress &&
           runsPlainly(instruction, previous);
}

// How many instructions from `first` on, at most kLongestRun, `part` (instruction, the one
// before it in the run or null) answers true for.
template <typename Part>
std::size_t runLength(const DecodedCode& code, const Instruction& first, Part part) {
    std::size_t length = 0;
    const Instruction* previous = nullptr;
    for (const Instruction* instruction = &first;
         length < kLongestRun && part(*instruction, previous);
         previous = instruction, instruction = instruction->following) {
        ++length;
        if (instruction->next >= code.instructions.size()) break;
    }
    return length;
}

Handler slotRunAt(const DecodedCode& code, const Instruction& first, std::uint8_t& count) {
    if (const std::size_t pushes = runLength(code, first, pushesSmallSlot); pushes >= 2) {
        count = static_cast<std::uint8_t>(pushes);
        return ofLength<pushSmallTypes<2>, pushSmallTypes<3>, pushSmallTypes<4>>(pushes);
    }
    if (const std::size_t pops = runLength(code, first, popsKnownSlot); pops >= 2) {
        count = static_cast<std::uint8_t>(pops);
        return ofLength<popFrameSlots<2>, popFrameSlots<3>, popFrameSlots<4>>(pops);
    }
    return nullptr;
}

}  // namespace

void joinSlotRuns(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& instruction, std::uint8_t& count) {
        return slotRunAt(code, instruction, count);
    });
}

}  // namespace tarn::script::runtime
