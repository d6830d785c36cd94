#include "script/runtime/fused_instructions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/value_arithmetic.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

constexpr std::size_t kLongestRun = 5;

// Runs the parts on the instructions that follow one another; a part that goes anywhere else (a
// jump, the general handler's answer, the end of the procedure) ends the run there.
template <Handler first, Handler... rest>
const Instruction* run(Interpreter& interpreter, const Instruction& instruction) {
    if constexpr (sizeof...(rest) == 0) {
        return first(interpreter, instruction);
    } else {
        const Instruction* following = F::next(interpreter, instruction);
        const Instruction* reached = first(interpreter, instruction);
        if (reached != following) return reached;
        return run<rest...>(interpreter, *following);
    }
}

struct Pattern {
    std::array<Handler, kLongestRun> parts;
    std::uint8_t count;
    Handler handler;
};

template <Handler... parts>
Pattern pattern() {
    return {{parts...}, static_cast<std::uint8_t>(sizeof...(parts)), run<parts...>};
}

// The runs of one comparison test: an if (Boolean temporary, test, flag, pop, jump), a loop
// test, and a comparison whose temporary goes at once.
template <std::uint8_t test>
void addComparisonRuns(std::vector<Pattern>& patterns) {
    patterns.push_back(pattern<F::pushType, F::compare<test>, F::setFlag, F::pop, F::jumpIfFlag>());
    patterns.push_back(pattern<F::compare<test>, F::jumpIf<false>>());
    patterns.push_back(pattern<F::compare<test>, F::pop>());
}

template <std::uint8_t operation>
void addCalculationRuns(std::vector<Pattern>& patterns) {
    patterns.push_back(pattern<F::calculate<operation>, F::pop>());
}

template <std::uint8_t... tests, std::uint8_t... operations>
std::vector<Pattern> makePatterns(std::integer_sequence<std::uint8_t, tests...>,
                                  std::integer_sequence<std::uint8_t, operations...>) {
    std::vector<Pattern> patterns;
    (addComparisonRuns<tests>(patterns), ...);
    (addCalculationRuns<operations>(patterns), ...);
    patterns.push_back(pattern<F::setFlag, F::pop, F::jumpIfFlag>());
    patterns.push_back(pattern<F::pushType, F::setPointer>());
    patterns.push_back(pattern<F::pushType, F::assign>());
    patterns.push_back(pattern<F::pushType, F::pushType>());
    patterns.push_back(pattern<F::assign, F::pop>());
    patterns.push_back(pattern<F::pop, F::pop>());
    return patterns;
}

// Longer runs first, so that an if test is not taken for its first two instructions.
const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> all = [] {
        std::vector<Pattern> made =
            makePatterns(std::make_integer_sequence<std::uint8_t, 6>(),
                         std::make_integer_sequence<std::uint8_t, calcXor + 1>());
        std::stable_sort(made.begin(), made.end(),
                         [](const Pattern& a, const Pattern& b) { return a.count > b.count; });
        return made;
    }();
    return all;
}

bool matches(const DecodedCode& code, std::size_t start, const Pattern& pattern) {
    std::size_t index = start;
    for (std::uint8_t part = 0; part < pattern.count; ++part) {
        if (index >= code.instructions.size()) return false;
        const Instruction& instruction = code.instructions[index];
        if (instruction.chosen != pattern.parts[part]) return false;
        index = instruction.next;
    }
    return true;
}

// An if test (pushType, compare, setFlag, pop, jumpIfFlag), by its shortcut when it can.
template <std::uint8_t test>
const Instruction* ifTest(Interpreter& interpreter, const Instruction& push) {
    const Instruction* reached;
    if (F::ifTestShortcut<test>(interpreter, push, reached)) return reached;
    return run<F::pushType, F::compare<test>, F::setFlag, F::pop, F::jumpIfFlag>(interpreter, push);
}

// A comparison combined into a whole number (pushType, compare, calc, pop), by its shortcut
// when it can.
template <std::uint8_t test, std::uint8_t operation>
const Instruction* combine(Interpreter& interpreter, const Instruction& push) {
    const Instruction* reached;
    if (F::combineShortcut<test, operation>(interpreter, push, reached)) return reached;
    return run<F::pushType, F::compare<test>, F::calculate<operation>, F::pop>(interpreter, push);
}

template <std::uint8_t test, std::uint8_t... operations>
Handler combineHandler(Handler calculation, std::integer_sequence<std::uint8_t, operations...>) {
    Handler handler = nullptr;
    ((calculation == F::calculate<operations> ? handler = combine<test, operations> : handler),
     ...);
    return handler;
}

// The handler for a comparison's test whose Boolean temporary is used by `user`: an if test or
// a combination, or null.
template <std::uint8_t... tests>
Handler temporaryTestHandler(Handler comparison, Handler user,
                             std::integer_sequence<std::uint8_t, tests...>) {
    Handler handler = nullptr;
    ((comparison == F::compare<tests>
          ? handler = user == F::setFlag
                          ? ifTest<tests>
                          : combineHandler<tests>(
                                user, std::make_integer_sequence<std::uint8_t, calcXor + 1>())
          : handler),
     ...);
    return handler;
}

// The instruction that follows, or null at the end of the code.
const Instruction* following(const DecodedCode& code, const Instruction& instruction) {
    return instruction.next < code.instructions.size() ? &code.instructions[instruction.next]
                                                       : nullptr;
}

bool isLocal(const Operand& operand, std::int32_t index) {
    return operand.kind == Operand::Variable && operand.variable.scope == VariableRef::Local &&
           operand.variable.index == index;
}

// A test whose Boolean temporary lives only from its push to its pop: an if test (pushType,
// compare, setFlag, pop, jumpIfFlag) or a combination (pushType, compare, calc, pop). Answers
// its handler and the number of instructions it covers, or null.
Handler temporaryTest(const DecodedCode& code, const Instruction& push, std::uint8_t& count) {
    if (push.chosen != F::pushType || !push.type || push.type->code != tcU8) return nullptr;
    const Instruction* compare = following(code, push);
    const Instruction* user = compare ? following(code, *compare) : nullptr;
    const Instruction* pop = user ? following(code, *user) : nullptr;
    if (!pop || pop->chosen != F::pop) return nullptr;
    const Operand& result = compare->operands[0];
    if (result.kind != Operand::Variable || result.variable.scope != VariableRef::Local)
        return nullptr;
    const std::int32_t temporary = result.variable.index;
    if (user->chosen == F::setFlag) {
        const Instruction* jump = following(code, *pop);
        if (!isLocal(user->operands[0], temporary) || !jump || jump->chosen != F::jumpIfFlag)
            return nullptr;
        count = 5;
    } else {
        if (!isLocal(user->operands[1], temporary)) return nullptr;
        count = 4;
    }
    return temporaryTestHandler(compare->chosen, user->chosen,
                                std::make_integer_sequence<std::uint8_t, 6>());
}

}  // namespace

void fuseInstructions(DecodedCode& code) {
    for (std::size_t index = 0; index < code.instructions.size(); ++index) {
        Instruction& instruction = code.instructions[index];
        instruction.fused = instruction.chosen;
        instruction.fusedCount = 1;
        for (const Pattern& pattern : patterns()) {
            if (!matches(code, index, pattern)) continue;
            instruction.fused = pattern.handler;
            instruction.fusedCount = pattern.count;
            break;
        }
        std::uint8_t count = 0;
        if (const Handler test = temporaryTest(code, instruction, count)) {
            instruction.fused = test;
            instruction.fusedCount = count;
        }
        instruction.run = instruction.fused;
        instruction.afterHook = instruction.chosen;
    }
}

}  // namespace tarn::script::runtime
