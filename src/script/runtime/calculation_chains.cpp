#include "script/runtime/calculation_chains.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_runs.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

constexpr std::uint8_t kOperations[] = {calcAdd, calcSubtract, calcMultiply, calcDivide,
                                        calcModulo};
constexpr std::size_t kOperationCount = std::size(kOperations);
constexpr std::size_t kLongest = 3;

// The value of a calculation's source, a constant or another local of the frame in place.
[[gnu::always_inline]] inline std::uint32_t source(Interpreter& in, std::byte* frame,
                                                   const Operand& operand) {
    const void* value = operand.kind == Operand::Constant
                            ? operand.slot->data()
                            : F::inFrame(in, frame, operand.variable, tcS32);
    return *static_cast<const std::uint32_t*>(value);
}

// With the frame in place, each calculation in turn on the value kept at hand, which goes into
// the local once; one that cannot be done fast (a zero divisor) is left, after those before it,
// to the handler chosen for it alone, which reports it.
template <std::uint8_t... operations>
const Instruction* chain(Interpreter& in, const Instruction& first) {
    std::byte* frame = F::frameInPlace(in);
    if (!frame) return first.chosen(in, first);
    auto* local =
        static_cast<std::int32_t*>(F::inFrame(in, frame, first.operands[0].variable, tcS32));
    auto value = static_cast<std::uint32_t>(*local);
    const Instruction* step = &first;
    bool done = true;
    ((done = done && F::apply<operations>(true, value, source(in, frame, step->operands[1]), value),
      step = done ? step->adjacent() : step),
     ...);
    *local = static_cast<std::int32_t>(value);
    // The calculation that could not be done may start a chain of its own.
    return step == &first ? first.chosen(in, first) : step;
}

template <std::size_t index>
constexpr Handler pairOf() {
    return chain<kOperations[index / kOperationCount], kOperations[index % kOperationCount]>;
}

template <std::size_t index>
constexpr Handler tripleOf() {
    constexpr std::size_t n = kOperationCount;
    return chain<kOperations[index / (n * n)], kOperations[index / n % n], kOperations[index % n]>;
}

template <std::size_t... indices>
constexpr auto pairs(std::index_sequence<indices...>) {
    return std::array<Handler, sizeof...(indices)>{pairOf<indices>()...};
}

template <std::size_t... indices>
constexpr auto triples(std::index_sequence<indices...>) {
    return std::array<Handler, sizeof...(indices)>{tripleOf<indices>()...};
}

constexpr auto kPairs = pairs(std::make_index_sequence<kOperationCount * kOperationCount>());
constexpr auto kTriples =
    triples(std::make_index_sequence<kOperationCount * kOperationCount * kOperationCount>());

// The place of the calculation's operation in kOperations when it calculates on `local` with a
// constant or another local of the frame layout's whole numbers; kOperationCount when not.
std::size_t stepOf(const Instruction& calculation, const Operand& local) {
    const Operand& value = calculation.operands[1];
    const Form form = F::formOf(value);
    if (calculation.opcode != opCalc || calculation.operandCount != 2 ||
        calculation.decodeError != ErNoError || calculation.chosen == Interpreter::general ||
        !F::sameVariable(calculation.operands[0], local) ||
        (form != Form::ConstantS32 && form != Form::Frame) ||
        (form == Form::Frame && F::sameVariable(value, local)))
        return kOperationCount;
    return positionOf(kOperations, calculation.subCode);
}

// The handler of the chain that starts at `first`, or null; `count` its length.
Handler chainAt(const DecodedCode& code, const Instruction& first, std::uint8_t& count) {
    const Operand& local = first.operands[0];
    if (first.opcode != opCalc || F::formOf(local) != Form::Frame) return nullptr;
    std::size_t steps[kLongest];
    const Instruction* step = &first;
    std::size_t length = 0;
    while (length < kLongest) {
        steps[length] = stepOf(*step, local);
        if (steps[length] == kOperationCount) break;
        ++length;
        if (step->next >= code.instructions.size()) break;
        step = step->following;
    }
    count = static_cast<std::uint8_t>(length);
    constexpr std::size_t n = kOperationCount;
    if (length == 3) return kTriples[(steps[0] * n + steps[1]) * n + steps[2]];
    if (length == 2) return kPairs[steps[0] * n + steps[1]];
    return nullptr;
}

}  // namespace

void joinCalculationChains(DecodedCode& code) {
    joinRuns(code, [&code](const Instruction& first, std::uint8_t& count) {
        return chainAt(code, first, count);
    });
}

}  // namespace tarn::script::runtime
