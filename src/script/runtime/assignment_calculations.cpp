#include "script/runtime/assignment_calculations.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

// The assignment, then the calculation, each on 32-bit signed whole numbers. When the
// assignment cannot be done so, it runs by its own handler and the loop goes on with the
// calculation; when only the calculation cannot, the loop goes on with it, after the
// assignment. The calculation's operand is read after the assignment, which it may name.
template <std::uint8_t operation, Form destination, Form value, Form operand>
const Instruction* assignAndCalculate(Interpreter& in, const Instruction& assignment) {
    std::int32_t* target = F::wholeNumber<destination>(in, assignment.operands[0]);
    const std::int32_t* assigned = F::wholeNumber<value>(in, assignment.operands[1]);
    if (!target || !assigned) return assignment.chosen(in, assignment);
    *target = *assigned;
    const Instruction& calculation = *assignment.adjacent();
    const std::int32_t* right = F::wholeNumber<operand>(in, calculation.operands[1]);
    std::uint32_t result;
    if (!right || !F::apply<operation>(true, static_cast<std::uint32_t>(*target),
                                       static_cast<std::uint32_t>(*right), result))
        return &calculation;
    *target = static_cast<std::int32_t>(result);
    return calculation.adjacent();
}

// A 32-bit signed whole number that a plain local, or a global checked at load, holds.
[[gnu::always_inline]] inline std::int32_t* anyWholeNumber(Interpreter& in,
                                                           const Operand& operand) {
    if (!F::isPlainLocal(operand)) return F::wholeNumber<Form::GlobalS32>(in, operand);
    if (operand.variable.frameCode == tcS32) return F::wholeNumber<Form::Frame>(in, operand);
    return F::wholeNumber<Form::Local>(in, operand);
}

// The calculations that add a pair's result into a variable (see accumulate()).
constexpr std::uint8_t kAccumulations[] = {calcAdd, calcSubtract, calcMultiply};

// A pair whose result goes into a whole-number temporary that lives only for it and the
// calculation after it (pushType, the pair, total := total op temporary, pop), as the compiler
// writes total := total op (a op b): when the temporary would be the new top slot and there is
// room for it, the pair's result goes straight into the total, which leaves everything as the
// five instructions would. Anything else runs the pair as made for a plain local.
template <std::uint8_t operation, Form value, Form operand, std::uint8_t accumulation>
const Instruction* accumulate(Interpreter& in, const Instruction& push) {
    const Instruction& assignment = *push.adjacent();
    const Instruction& calculation = *assignment.adjacent();
    const Instruction& accumulating = *calculation.adjacent();
    const std::int32_t* a = F::wholeNumber<value>(in, assignment.operands[1]);
    const std::int32_t* b = F::wholeNumber<operand>(in, calculation.operands[1]);
    std::int32_t* total = anyWholeNumber(in, accumulating.operands[0]);
    std::uint32_t part, result;
    if (!a || !b || !total ||
        !F::temporaryWouldFit(in, assignment.operands[0].variable, *push.type) ||
        !F::apply<operation>(true, static_cast<std::uint32_t>(*a), static_cast<std::uint32_t>(*b),
                             part))
        return whole_numbers::replaced<
            runs::run<F::pushType, assignAndCalculate<operation, Form::Local, value, operand>>>(
            in, push);
    F::apply<accumulation>(true, static_cast<std::uint32_t>(*total), part, result);
    *total = static_cast<std::int32_t>(result);
    return accumulating.adjacent()->adjacent();
}

constexpr Form kDestinations[] = {Form::Frame, Form::Local};
constexpr Form kValues[] = {Form::Frame, Form::Local, Form::GlobalS32};
constexpr Form kOperands[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32};

// The handlers made for the forms of a pair: alone, after the push of a temporary, and
// accumulated by each of kAccumulations.
struct Made {
    Handler alone, afterPush;
    std::array<Handler, std::size(kAccumulations)> accumulated;
};

template <std::uint8_t operation, Form destination, Form value, Form operand>
Made made() {
    constexpr Handler alone = assignAndCalculate<operation, destination, value, operand>;
    return {alone,
            runs::run<F::pushType, alone>,
            {accumulate<operation, value, operand, kAccumulations[0]>,
             accumulate<operation, value, operand, kAccumulations[1]>,
             accumulate<operation, value, operand, kAccumulations[2]>}};
}

template <std::size_t... indices>
std::vector<Made> makeAll(std::index_sequence<indices...>) {
    constexpr std::size_t operands = std::size(kOperands);
    constexpr std::size_t values = std::size(kValues);
    constexpr std::size_t destinations = std::size(kDestinations);
    // The arithmetic operations, which such pairs use by far the most.
    constexpr auto operation = [](std::size_t index) {
        return static_cast<std::uint8_t>(index / (operands * values * destinations));
    };
    return {made<operation(indices), kDestinations[indices / (operands * values) % destinations],
                 kValues[indices / operands % values], kOperands[indices % operands]>()...};
}

const std::vector<Made>& allMade() {
    static const std::vector<Made> all =
        makeAll(std::make_index_sequence<(calcModulo + 1) * std::size(kDestinations) *
                                         std::size(kValues) * std::size(kOperands)>());
    return all;
}

// The pair's handlers when the assignment and the calculation after it have the forms made for.
const Made* pairAt(const DecodedCode& code, const Instruction& assignment) {
    if (assignment.opcode != opAssign || assignment.chosen == Interpreter::general ||
        assignment.next >= code.instructions.size())
        return nullptr;
    const Instruction& calculation = code.instructions[assignment.next];
    if (calculation.opcode != opCalc || calculation.chosen == Interpreter::general ||
        calculation.operandCount != 2 ||
        !F::sameVariable(assignment.operands[0], calculation.operands[0]))
        return nullptr;
    const std::size_t destination = positionOf(kDestinations, F::formOf(assignment.operands[0]));
    const std::size_t value = positionOf(kValues, F::formOf(assignment.operands[1]));
    const std::size_t operand = positionOf(kOperands, F::formOf(calculation.operands[1]));
    if (calculation.subCode > calcModulo || destination == std::size(kDestinations) ||
        value == std::size(kValues) || operand == std::size(kOperands))
        return nullptr;
    // In the order makeAll() makes them.
    return &allMade()[((calculation.subCode * std::size(kDestinations) + destination) *
                           std::size(kValues) +
                       value) *
                          std::size(kOperands) +
                      operand];
}

// The handler of an accumulation of the pair after `push`, or null when the instructions are no
// such run.
Handler accumulation(const DecodedCode& code, const Instruction& push, const Made& pair) {
    const Instruction& assignment = code.instructions[push.next];
    const Instruction& calculation = code.instructions[assignment.next];
    const Operand& temporary = assignment.operands[0];
    if (!push.type || push.type->code != tcS32 || !F::isPlainLocal(temporary) ||
        F::sameVariable(assignment.operands[1], temporary) ||
        F::sameVariable(calculation.operands[1], temporary) ||
        calculation.next >= code.instructions.size())
        return nullptr;
    const Instruction& accumulating = code.instructions[calculation.next];
    if (accumulating.opcode != opCalc || accumulating.chosen == Interpreter::general ||
        accumulating.operandCount != 2 || accumulating.next >= code.instructions.size() ||
        code.instructions[accumulating.next].chosen != F::pop ||
        !F::sameVariable(accumulating.operands[1], temporary) ||
        F::sameVariable(accumulating.operands[0], temporary))
        return nullptr;
    const Form total = F::formOf(accumulating.operands[0]);
    if (total != Form::Frame && total != Form::Local && total != Form::GlobalS32) return nullptr;
    for (std::size_t kind = 0; kind < std::size(kAccumulations); ++kind)
        if (accumulating.subCode == kAccumulations[kind]) return pair.accumulated[kind];
    return nullptr;
}

}  // namespace

void joinAssignmentCalculations(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if (instruction.fused == instruction.chosen) {
            if (const Made* pair = pairAt(code, instruction)) {
                instruction.fused = instruction.run = pair->alone;
                instruction.fusedCount = 2;
            }
        } else if (instruction.chosen == F::pushType && instruction.fusedCount == 2 &&
                   instruction.next < code.instructions.size()) {
            if (const Made* pair = pairAt(code, code.instructions[instruction.next])) {
                const Handler accumulated = accumulation(code, instruction, *pair);
                instruction.fused = instruction.run = accumulated ? accumulated : pair->afterPush;
                instruction.fusedCount = accumulated ? 5 : 3;
            }
        }
    }
}

}  // namespace tarn::script::runtime
