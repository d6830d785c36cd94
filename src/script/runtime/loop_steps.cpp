#include "script/runtime/loop_steps.h"

#include <cstdint>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;
using whole_numbers::loopTest;

// Steps the counter; false, with nothing done, when it holds no 32-bit signed whole number.
template <std::int32_t step, Form counter>
[[gnu::always_inline]] inline bool stepped(Interpreter& in, const Instruction& instruction) {
    std::int32_t* value = F::wholeNumber<counter>(in, instruction.operands[0]);
    if (!value) return false;
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value) +
                                       static_cast<std::uint32_t>(step));
    return true;
}

// The step, then the jump's target.
template <std::int32_t step, Form counter>
const Instruction* stepAndJump(Interpreter& in, const Instruction& instruction) {
    if (!stepped<step, counter>(in, instruction)) return instruction.chosen(in, instruction);
    return instruction.following->jumpTarget;
}

// The step, then the loop's test at the jump's target while that runs as it was chosen to (a
// watch may stand in front of it, and the loop must then reach it).
template <std::int32_t step, Form counter, std::uint8_t test, Form right>
const Instruction* stepAndTest(Interpreter& in, const Instruction& instruction) {
    if (!stepped<step, counter>(in, instruction)) return instruction.chosen(in, instruction);
    const Instruction& target = *instruction.following->jumpTarget;
    if (target.run != loopTest<test, counter, right>) return &target;
    return loopTest<test, counter, right>(in, target);
}

// A for loop counts up while its counter is at most the limit, and down while at least.
constexpr std::uint8_t kUpwardTest = 1;
constexpr std::uint8_t kDownwardTest = 0;

constexpr Form kCounters[] = {Form::Frame, Form::Local, Form::GlobalS32};
constexpr Form kLimits[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32};

// The handler of a step of the counter's form whose jump goes to `target`.
template <std::int32_t step, std::uint8_t test, Form counter, std::size_t... limits>
Handler stepHandler(const Instruction& target, std::index_sequence<limits...>) {
    Handler handler = stepAndJump<step, counter>;
    ((target.fused == loopTest<test, counter, kLimits[limits]>
          ? handler = stepAndTest<step, counter, test, kLimits[limits]>
          : handler),
     ...);
    return handler;
}

template <std::int32_t step, std::uint8_t test, std::size_t... counters>
Handler stepHandler(Form counter, const Instruction& target, std::index_sequence<counters...>) {
    Handler handler = nullptr;
    ((counter == kCounters[counters] ? handler = stepHandler<step, test, kCounters[counters]>(
                                           target, std::make_index_sequence<std::size(kLimits)>())
                                     : handler),
     ...);
    return handler;
}

Handler stepHandler(const Instruction& instruction, const Instruction& target) {
    const Form counter = F::formOf(instruction.operands[0]);
    constexpr auto counters = std::make_index_sequence<std::size(kCounters)>();
    return instruction.opcode == opInc ? stepHandler<1, kUpwardTest>(counter, target, counters)
                                       : stepHandler<-1, kDownwardTest>(counter, target, counters);
}

}  // namespace

void joinLoopSteps(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if ((instruction.opcode != opInc && instruction.opcode != opDec) ||
            instruction.chosen == Interpreter::general || instruction.fused != instruction.chosen ||
            instruction.next >= code.instructions.size())
            continue;
        const Instruction& jump = code.instructions[instruction.next];
        if (jump.chosen != F::jump || !jump.jumpTarget) continue;
        if (const Handler handler = stepHandler(instruction, *jump.jumpTarget)) {
            instruction.fused = instruction.run = handler;
            instruction.fusedCount = 2;
        }
    }
}

}  // namespace tarn::script::runtime
