/*
 * Replaces the six-instruction test of a for loop whose limit is calculated with one joined
 * handler. joinCalculatedLimits runs testAt over the decoded code through joinRuns. testAt checks
 * opcodes, chosen handlers and operands, and on a match returns one of the 16 instantiations of
 * testCalculatedLimit, picked by test, operation, and counter and base forms, with a count of six.
 * At run time that handler computes the limit, stores the comparison in the loop's Boolean and
 * jumps.
 */
#include "script/runtime/calculated_limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;
using whole_numbers::replaced;

// pushType, assign, calc, compare, pop, jumpIfFalse.
constexpr std::size_t kLength = 6;

// When the frame is in place and the temporary would be its new top slot, the limit is
// calculated where it is needed and the loop's Boolean set as the six instructions would set
// it; otherwise the temporary is pushed and the instructions go on one by one.
template <std::uint8_t test, std::uint8_t operation, Form counter, Form base>
const Instruction* testCalculatedLimit(Interpreter& in, const Instruction& push) {
    const Instruction& take = *push.adjacent();
    const Instruction& calculation = *take.adjacent();
    const Instruction& compare = *calculation.adjacent();
    // The pop after the compare is passed over: no temporary is pushed, so there is nothing to
    // pop.
    const Instruction& jump = *compare.adjacent()->adjacent();
    std::byte* frame = F::frameInPlace(in);
    if (!frame ||
        !F::frameTemporaryWouldFit(in, frame, take.operands[0].variable, F::kSmallSlotBytes))
        return replaced<F::pushSmallType>(in, push);
    const std::int32_t* from = F::wholeNumber<base>(in, take.operands[1]);
    const std::int32_t* value = F::wholeNumber<counter>(in, compare.operands[1]);
    // If either operand cannot be read in its form, the run goes back to the ordinary push.
    if (!from || !value) return replaced<F::pushSmallType>(in, push);
    const std::int32_t* by = F::wholeNumber<Form::ConstantS32>(in, calculation.operands[1]);
    std::uint32_t limit;
    // For example, with for K := 0 to N - 1 and N = 10, the base 10 minus the constant 1 gives a
    // limit of 9, and the counter is then compared with 9.
    F::apply<operation>(true, static_cast<std::uint32_t>(*from), static_cast<std::uint32_t>(*by),
                        limit);
    const bool outcome = F::compareNumbers(test, *value, static_cast<std::int32_t>(limit));
    *static_cast<std::uint8_t*>(F::inFrame(in, frame, compare.operands[0].variable, tcU8)) =
        outcome ? 1 : 0;
    // On success, control goes to the instruction after the jump; otherwise it goes to the jump's
    // target, as jumpIf<false> would send it.
    return outcome ? jump.adjacent() : jump.jumpTarget;
}

// A for loop counts up while its counter is at most the limit, and down while at least.
constexpr std::uint8_t kTests[] = {0, 1};
constexpr std::uint8_t kOperations[] = {calcAdd, calcSubtract};
constexpr Form kCounters[] = {Form::Frame, Form::GlobalS32};
constexpr Form kBases[] = {Form::Frame, Form::GlobalS32};

template <std::size_t... n>
constexpr auto makeHandlers(std::index_sequence<n...>) {
    constexpr std::size_t bases = std::size(kBases);
    constexpr std::size_t counters = std::size(kCounters);
    constexpr std::size_t operations = std::size(kOperations);
    // n is read as mixed-radix digits with the base fastest. For n = 13: test is 13 / 8 = 1,
    // operation is 13 / 4 % 2 = 1, counter is 13 / 2 % 2 = 0 and base is 13 % 2 = 1.
    return std::array<Handler, sizeof...(n)>{
        testCalculatedLimit<kTests[n / (bases * counters * operations)],
                            kOperations[n / (bases * counters) % operations],
                            kCounters[n / bases % counters], kBases[n % bases]>...};
}

constexpr auto kHandlers =
    makeHandlers(std::make_index_sequence<std::size(kTests) * std::size(kOperations) *
                                          std::size(kCounters) * std::size(kBases)>());

bool isPlainLocalOf(const Operand& operand, TypeCode frameCode) {
    return F::isPlainLocal(operand) && operand.variable.frameCode == frameCode;
}

// The handler of a test that starts at `push`, or null when the instructions are none.
Handler testAt(const DecodedCode& code, const Instruction& push, std::uint8_t& count) {
    std::array<const Instruction*, kLength> parts;
    if (!pushesType(push, tcS32, F::kSmallSlotBytes) ||
        !instructionsFrom<kLength>(code, push, parts))
        return nullptr;
    const auto& [first, take, calculation, compare, pop, jump] = parts;
    const std::size_t operation = positionOf(kOperations, calculation->subCode);
    const std::size_t test = positionOf(kTests, compare->subCode);
    // Every step must already have its specialised handler, and the pop and the false-jump must be
    // the fast ones, with a target to jump to.
    if (take->chosen == Interpreter::general || take->opcode != opAssign ||
        calculation->chosen == Interpreter::general || calculation->opcode != opCalc ||
        compare->chosen == Interpreter::general || compare->opcode != opCompare ||
        pop->chosen != F::pop || jump->chosen != F::jumpIf<false> || !jump->jumpTarget ||
        operation == std::size(kOperations) || test == std::size(kTests))
        return nullptr;
    const Operand& temporary = take->operands[0];
    const Operand& flag = compare->operands[0];
    const std::size_t counter = positionOf(kCounters, F::formOf(compare->operands[1]));
    const std::size_t base = positionOf(kBases, F::formOf(take->operands[1]));
    // The counter and the base may not be the temporary itself, because the joined handler reads
    // them while the temporary does not exist.
    if (!isPlainLocalOf(temporary, tcS32) || !isPlainLocalOf(flag, tcU8) ||
        !F::sameVariable(calculation->operands[0], temporary) ||
        F::formOf(calculation->operands[1]) != Form::ConstantS32 ||
        !F::sameVariable(compare->operands[2], temporary) ||
        !F::sameVariable(jump->operands[0], flag) || counter == std::size(kCounters) ||
        base == std::size(kBases) || F::sameVariable(compare->operands[1], temporary) ||
        F::sameVariable(take->operands[1], temporary))
        return nullptr;
    count = kLength;
    // This uses the same nesting as makeHandlers: test 1, operation 1, counter 0 and base 1 give
    // ((1*2+1)*2+0)*2+1 = 13.
    return kHandlers[((test * std::size(kOperations) + operation) * std::size(kCounters) +
                      counter) *
                         std::size(kBases) +
                     base];
}

}  // namespace

void joinCalculatedLimits(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& push, std::uint8_t& count) {
        return testAt(code, push, count);
    });
}

}  // namespace tarn::script::runtime
