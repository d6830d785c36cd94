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

// An inc or dec of the counter; false, with nothing done, when it holds no 32-bit signed whole
// number.
template <std::int32_t step, Form counter>
struct ByOne {
    static constexpr Form kCounter = counter;
    static constexpr bool kMayTestElements = false;
    [[gnu::always_inline]] static bool take(Interpreter& in, const Instruction& instruction) {
        std::int32_t* value = F::wholeNumber<counter>(in, instruction.operands[0]);
        if (!value) return false;
        *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value) +
                                           static_cast<std::uint32_t>(step));
        return true;
    }
};

// An addition to or subtraction from the counter of a local or a constant, as a while loop
// steps; the same.
template <std::uint8_t operation, Form amount>
struct ByAmount {
    static constexpr Form kCounter = Form::Frame;
    // Its loop's test may compare an element at the counter (while a[i] < x do).
    static constexpr bool kMayTestElements = true;
    [[gnu::always_inline]] static bool take(Interpreter& in, const Instruction& instruction) {
        std::int32_t* value = F::wholeNumber<Form::Frame>(in, instruction.operands[0]);
        const std::int32_t* by = F::wholeNumber<amount>(in, instruction.operands[1]);
        if (!value || !by) return false;
        std::uint32_t result;
        F::apply<operation>(true, static_cast<std::uint32_t>(*value),
                            static_cast<std::uint32_t>(*by), result);
        *value = static_cast<std::int32_t>(result);
        return true;
    }
};

// The step, then the jump's target.
template <typename Step>
const Instruction* stepAndJump(Interpreter& in, const Instruction& instruction) {
    if (!Step::take(in, instruction)) return instruction.chosen(in, instruction);
    return instruction.adjacent()->jumpTarget;
}

// The step, then the loop's test at the jump's target while that runs as it was chosen to (a
// watch may stand in front of it, and the loop must then reach it).
template <typename Step, std::uint8_t test, Form left, Form right>
const Instruction* stepAndTest(Interpreter& in, const Instruction& instruction) {
    if (!Step::take(in, instruction)) return instruction.chosen(in, instruction);
    const Instruction& target = *instruction.adjacent()->jumpTarget;
    if (target.run != loopTest<test, left, right>) return &target;
    return loopTest<test, left, right>(in, target);
}

// A for loop counts up while its counter is at most the limit, and down while at least; a
// while loop may test in any way.
constexpr std::uint8_t kUpwardTest = 1;
constexpr std::uint8_t kDownwardTest = 0;
using AnyTest = std::integer_sequence<std::uint8_t, 0, 1, 2, 3, 4, 5>;

constexpr Form kCounters[] = {Form::Frame, Form::Local, Form::GlobalS32};
constexpr Form kLimits[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32};
constexpr Form kAmounts[] = {Form::Frame, Form::ConstantS32};
constexpr auto kEachLimit = std::make_index_sequence<std::size(kLimits)>();

// `handler`, or the step's that runs the test when `target` is that test.
template <typename Step, std::uint8_t test, Form left, std::size_t... limits>
Handler testingHandler(const Instruction& target, Handler handler, std::index_sequence<limits...>) {
    ((target.fused == loopTest<test, left, kLimits[limits]>
          ? handler = stepAndTest<Step, test, left, kLimits[limits]>
          : handler),
     ...);
    return handler;
}

// The handler of the step whose jump goes to `target`, which may be one of the tests.
template <typename Step, std::uint8_t... tests>
Handler stepHandler(const Instruction& target, std::integer_sequence<std::uint8_t, tests...>) {
    Handler handler = stepAndJump<Step>;
    ((handler = testingHandler<Step, tests, Step::kCounter>(target, handler, kEachLimit)), ...);
    if constexpr (Step::kMayTestElements)
        ((handler = testingHandler<Step, tests, Form::Element>(target, handler, kEachLimit)), ...);
    return handler;
}

template <std::int32_t step, std::uint8_t test, std::size_t... counters>
Handler countingHandler(Form counter, const Instruction& target, std::index_sequence<counters...>) {
    Handler handler = nullptr;
    ((counter == kCounters[counters] ? handler = stepHandler<ByOne<step, kCounters[counters]>>(
                                           target, std::integer_sequence<std::uint8_t, test>())
                                     : handler),
     ...);
    return handler;
}

template <std::uint8_t operation, std::size_t... amounts>
Handler amountHandler(Form amount, const Instruction& target, std::index_sequence<amounts...>) {
    Handler handler = nullptr;
    ((amount == kAmounts[amounts]
          ? handler = stepHandler<ByAmount<operation, kAmounts[amounts]>>(target, AnyTest())
          : handler),
     ...);
    return handler;
}

// The handler of an inc, dec or calculation followed by a jump to `target`, or null.
Handler stepHandler(const Instruction& instruction, const Instruction& target) {
    const Form counter = F::formOf(instruction.operands[0]);
    if (instruction.opcode == opCalc) {
        if (instruction.operandCount != 2 || counter != Form::Frame) return nullptr;
        const Form amount = F::formOf(instruction.operands[1]);
        constexpr auto amounts = std::make_index_sequence<std::size(kAmounts)>();
        if (instruction.subCode == calcAdd) return amountHandler<calcAdd>(amount, target, amounts);
        if (instruction.subCode == calcSubtract)
            return amountHandler<calcSubtract>(amount, target, amounts);
        return nullptr;
    }
    constexpr auto counters = std::make_index_sequence<std::size(kCounters)>();
    return instruction.opcode == opInc
               ? countingHandler<1, kUpwardTest>(counter, target, counters)
               : countingHandler<-1, kDownwardTest>(counter, target, counters);
}

}  // namespace

void joinLoopSteps(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if ((instruction.opcode != opInc && instruction.opcode != opDec &&
             instruction.opcode != opCalc) ||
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
