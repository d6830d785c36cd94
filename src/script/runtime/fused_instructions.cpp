#include "script/runtime/fused_instructions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/value_arithmetic.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using runs::combine;
using runs::ifTest;
using runs::run;
using runs::throughPointer;

constexpr std::size_t kLongestRun = 5;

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

struct PointerUse {
    Handler alone;
    Handler throughPointer;
};

template <F::Attempt attempt, Handler alone>
PointerUse pointerUse() {
    return {alone, throughPointer<attempt, alone>};
}

template <std::uint8_t... tests, std::uint8_t... operations>
std::vector<PointerUse> makePointerUses(std::integer_sequence<std::uint8_t, tests...>,
                                        std::integer_sequence<std::uint8_t, operations...>) {
    return {pointerUse<F::tryAssign, F::assign>(),
            pointerUse<F::tryCompare<tests>, F::compare<tests>>()...,
            pointerUse<F::tryCalculate<operations>, F::calculate<operations>>()...};
}

// The handler of a pointer temporary whose use has the handler `alone`, or null.
Handler throughPointerHandler(Handler alone) {
    static const std::vector<PointerUse> uses =
        makePointerUses(std::make_integer_sequence<std::uint8_t, 6>(),
                        std::make_integer_sequence<std::uint8_t, calcXor + 1>());
    for (const PointerUse& use : uses)
        if (use.alone == alone) return use.throughPointer;
    return nullptr;
}

// The instruction that follows, or null at the end of the code.
const Instruction* following(const DecodedCode& code, const Instruction& instruction) {
    return instruction.next < code.instructions.size() ? &code.instructions[instruction.next]
                                                       : nullptr;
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
    if (!F::isPlainLocal(result)) return nullptr;
    const std::int32_t temporary = result.variable.index;
    if (user->chosen == F::setFlag) {
        const Instruction* jump = following(code, *pop);
        if (!F::isLocal(user->operands[0], temporary) || !jump || jump->chosen != F::jumpIfFlag)
            return nullptr;
        count = 5;
    } else {
        if (!F::isLocal(user->operands[1], temporary)) return nullptr;
        count = 4;
    }
    return temporaryTestHandler(compare->chosen, user->chosen,
                                std::make_integer_sequence<std::uint8_t, 6>());
}

// How an operand involves the local: not at all, as the base of an element only, or otherwise
// (the local itself, or its value as an element number).
enum class Involvement { None, ElementBase, Other };

Involvement involvement(const Operand& operand, std::int32_t index) {
    const auto names = [index](const VariableRef& ref) {
        return ref.scope == VariableRef::Local && ref.index == index;
    };
    if (operand.kind == Operand::Constant) return Involvement::None;
    if (operand.kind == Operand::IndexedByVariable && names(operand.indexVariable))
        return Involvement::Other;
    if (!names(operand.variable)) return Involvement::None;
    return F::isIndexed(operand) ? Involvement::ElementBase : Involvement::Other;
}

// A pointer temporary (pushType of a pointer, setPointer of that local to a variable that does
// not involve it, an assign, calc or compare that uses the local only as the base of elements,
// pop). Answers its handler, or null.
Handler pointerTemporary(const DecodedCode& code, const Instruction& push) {
    if (push.chosen != F::pushType || !push.type || push.type->code != tcPointer) return nullptr;
    const Instruction* setPointer = following(code, push);
    const Instruction* user = setPointer ? following(code, *setPointer) : nullptr;
    const Instruction* pop = user ? following(code, *user) : nullptr;
    if (!pop || pop->chosen != F::pop || setPointer->chosen != F::setPointer) return nullptr;
    const Operand& pointer = setPointer->operands[0];
    if (!F::isPlainLocal(pointer)) return nullptr;
    const std::int32_t temporary = pointer.variable.index;
    if (involvement(setPointer->operands[1], temporary) != Involvement::None) return nullptr;
    bool used = false;
    for (std::uint8_t operand = 0; operand < user->operandCount; ++operand) {
        const Involvement how = involvement(user->operands[operand], temporary);
        if (how == Involvement::Other) return nullptr;
        used = used || how == Involvement::ElementBase;
    }
    return used ? throughPointerHandler(user->chosen) : nullptr;
}

// The handler of a run with a shortcut that starts at the instruction, and its length, or null.
Handler shortcut(const DecodedCode& code, const Instruction& instruction, std::uint8_t& count) {
    if (const Handler test = temporaryTest(code, instruction, count)) return test;
    count = 4;
    return pointerTemporary(code, instruction);
}

// Whether a run of `count` instructions from `start` holds, after its first, the start of a
// shortcut, which the run would hide.
bool hidesShortcut(const DecodedCode& code, std::size_t start, std::uint8_t count,
                   const std::vector<bool>& startsShortcut) {
    std::size_t index = start;
    for (std::uint8_t part = 1; part < count; ++part) {
        index = code.instructions[index].next;
        if (index >= code.instructions.size() || startsShortcut[index]) return true;
    }
    return false;
}

}  // namespace

void fuseInstructions(DecodedCode& code) {
    std::vector<bool> startsShortcut(code.instructions.size(), false);
    for (std::size_t index = 0; index < code.instructions.size(); ++index) {
        Instruction& instruction = code.instructions[index];
        instruction.fused = instruction.chosen;
        instruction.fusedCount = 1;
        std::uint8_t count = 0;
        if (const Handler handler = shortcut(code, instruction, count)) {
            instruction.fused = handler;
            instruction.fusedCount = count;
            startsShortcut[index] = true;
        }
    }
    for (std::size_t index = 0; index < code.instructions.size(); ++index) {
        Instruction& instruction = code.instructions[index];
        if (!startsShortcut[index]) {
            for (const Pattern& pattern : patterns()) {
                if (!matches(code, index, pattern) ||
                    hidesShortcut(code, index, pattern.count, startsShortcut))
                    continue;
                instruction.fused = pattern.handler;
                instruction.fusedCount = pattern.count;
                break;
            }
        }
        instruction.run = instruction.fused;
        instruction.afterHook = instruction.chosen;
    }
}

}  // namespace tarn::script::runtime
