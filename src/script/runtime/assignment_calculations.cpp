#include "script/runtime/assignment_calculations.h"

#include <cstdint>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/interpreter.h"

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
    const Instruction& calculation = *assignment.following;
    const std::int32_t* right = F::wholeNumber<operand>(in, calculation.operands[1]);
    std::uint32_t result;
    if (!right || !F::apply<operation>(true, static_cast<std::uint32_t>(*target),
                                       static_cast<std::uint32_t>(*right), result))
        return &calculation;
    *target = static_cast<std::int32_t>(result);
    return calculation.following;
}

constexpr Form kDestinations[] = {Form::Frame, Form::Local};
constexpr Form kValues[] = {Form::Frame, Form::Local, Form::GlobalS32};
constexpr Form kOperands[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32};

// The forms of a pair and the handlers made for them, alone and after the push of a temporary.
struct Made {
    std::uint8_t operation;
    Form destination, value, operand;
    Handler alone, afterPush;
};

template <std::uint8_t operation, Form destination, Form value, Form operand>
Made made() {
    constexpr Handler alone = assignAndCalculate<operation, destination, value, operand>;
    return {operation, destination, value, operand, alone, runs::run<F::pushType, alone>};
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

bool sameVariable(const Operand& a, const Operand& b) {
    return a.kind == Operand::Variable && b.kind == Operand::Variable &&
           a.variable.scope == b.variable.scope && a.variable.index == b.variable.index;
}

// The pair's handlers when the assignment and the calculation after it have the forms made for.
const Made* pairAt(const DecodedCode& code, const Instruction& assignment) {
    if (assignment.opcode != opAssign || assignment.chosen == Interpreter::general ||
        assignment.next >= code.instructions.size())
        return nullptr;
    const Instruction& calculation = code.instructions[assignment.next];
    if (calculation.opcode != opCalc || calculation.chosen == Interpreter::general ||
        calculation.operandCount != 2 ||
        !sameVariable(assignment.operands[0], calculation.operands[0]))
        return nullptr;
    const Form destination = F::formOf(assignment.operands[0]);
    const Form value = F::formOf(assignment.operands[1]);
    const Form operand = F::formOf(calculation.operands[1]);
    for (const Made& pair : allMade())
        if (pair.operation == calculation.subCode && pair.destination == destination &&
            pair.value == value && pair.operand == operand)
            return &pair;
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
                instruction.fused = instruction.run = pair->afterPush;
                instruction.fusedCount = 3;
            }
        }
    }
}

}  // namespace tarn::script::runtime
