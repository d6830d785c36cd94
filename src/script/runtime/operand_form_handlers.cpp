#include "script/runtime/operand_form_handlers.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/runtime/element_stores.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/ordinal_assignments.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;
using runs::run;
using whole_numbers::compared;
using whole_numbers::loopTest;
using whole_numbers::replaced;

// The form of any type that includes one of type code tcS32.
constexpr Form anyType(Form form) {
    return form == Form::GlobalS32     ? Form::Global
           : form == Form::ConstantS32 ? Form::Constant
           : form == Form::Frame       ? Form::Local
                                       : form;
}

// Whole numbers of every width, as FastInstructions::calculate takes them.
template <std::uint8_t operation, Form destination, Form source>
const Instruction* calculateAny(Interpreter& in, const Instruction& instruction) {
    F::Place left, right;
    if (F::placeOf<destination>(in, instruction.operands[0], left) &&
        F::placeOf<source>(in, instruction.operands[1], right) &&
        F::calculatePlaces<operation>(left, right))
        return F::next(in, instruction);
    return replaced<F::calculate<operation>>(in, instruction);
}

// Calculations, comparisons and assignments of 32-bit signed whole numbers, the common case:
// false, with nothing done, for any other. Within a run through a pointer temporary, Field
// operands are record fields of its target.
template <std::uint8_t operation, Form destination, Form source>
[[gnu::always_inline]] inline bool calculateWhole(Interpreter& in, const Instruction& instruction,
                                                  const F::StandIn* standIn) {
    std::int32_t* left = F::wholeNumber<destination>(in, instruction.operands[0], standIn);
    const std::int32_t* right = F::wholeNumber<source>(in, instruction.operands[1], standIn);
    std::uint32_t result;
    if (!left || !right ||
        !F::apply<operation>(true, static_cast<std::uint32_t>(*left),
                             static_cast<std::uint32_t>(*right), result))
        return false;
    *left = static_cast<std::int32_t>(result);
    return true;
}

// A comparison into a Boolean local.
template <std::uint8_t test, Form left, Form right>
[[gnu::always_inline]] inline bool compareWhole(Interpreter& in, const Instruction& instruction,
                                                const F::StandIn* standIn) {
    std::uint8_t* result = F::localByte(in, instruction.operands[0]);
    bool outcome;
    if (!result || !compared<test, left, right>(in, instruction, outcome, standIn)) return false;
    *result = outcome ? 1 : 0;
    return true;
}

template <Form destination, Form source>
[[gnu::always_inline]] inline bool assignWhole(Interpreter& in, const Instruction& instruction,
                                               const F::StandIn* standIn) {
    std::int32_t* target = F::wholeNumber<destination>(in, instruction.operands[0], standIn);
    const std::int32_t* value = F::wholeNumber<source>(in, instruction.operands[1], standIn);
    if (!target || !value) return false;
    *target = *value;
    return true;
}

// 32-bit signed whole numbers, else any width.
template <std::uint8_t operation, Form destination, Form source>
const Instruction* calculate(Interpreter& in, const Instruction& instruction) {
    if (calculateWhole<operation, destination, source>(in, instruction, nullptr))
        return F::next(in, instruction);
    return replaced<calculateAny<operation, anyType(destination), anyType(source)>>(in,
                                                                                    instruction);
}

template <Form destination, Form source>
const Instruction* assign(Interpreter& in, const Instruction& instruction) {
    F::Place target, value;
    if (F::placeOf<destination>(in, instruction.operands[0], target) &&
        F::placeOf<source>(in, instruction.operands[1], value) && F::assignPlaces(target, value))
        return F::next(in, instruction);
    return replaced<F::assign>(in, instruction);
}

// 32-bit signed whole numbers, else any type.
template <Form destination, Form source>
const Instruction* assignWholeFirst(Interpreter& in, const Instruction& instruction) {
    if (assignWhole<destination, source>(in, instruction, nullptr)) return F::next(in, instruction);
    return replaced<assign<anyType(destination), anyType(source)>>(in, instruction);
}

// A Boolean operation on two tcU8 locals, as conditions combine: each byte in place, else
// whole numbers of any width.
template <std::uint8_t operation>
const Instruction* calculateBytes(Interpreter& in, const Instruction& instruction) {
    std::uint8_t* left = F::localByte(in, instruction.operands[0]);
    const std::uint8_t* right = F::localByte(in, instruction.operands[1]);
    if (!left || !right)
        return replaced<calculateAny<operation, Form::Local, Form::Local>>(in, instruction);
    if constexpr (operation == calcAnd)
        *left &= *right;
    else if constexpr (operation == calcOr)
        *left |= *right;
    else
        *left ^= *right;
    return F::next(in, instruction);
}

// A pointer to a local pushed as a variable argument.
const Instruction* pushLocalVar(Interpreter& in, const Instruction& instruction) {
    F::Place target;
    if (!F::placeOf<Form::Local>(in, instruction.operands[0], target, false))
        return replaced<F::pushVar>(in, instruction);
    F::pushPointer(in, instruction, target);
    return F::next(in, instruction);
}

template <std::int32_t step, Form form>
const Instruction* incDec(Interpreter& in, const Instruction& instruction) {
    std::int32_t* value = F::wholeNumber<form>(in, instruction.operands[0]);
    if (!value) return replaced<F::incDec<step>>(in, instruction);
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value) +
                                       static_cast<std::uint32_t>(step));
    return F::next(in, instruction);
}

// A comparison into a Boolean local.
template <std::uint8_t test, Form left, Form right>
const Instruction* compare(Interpreter& in, const Instruction& instruction) {
    if (compareWhole<test, left, right>(in, instruction, nullptr)) return F::next(in, instruction);
    return replaced<F::compare<test>>(in, instruction);
}

// An if test whose Boolean temporary never exists (see FastInstructions::ifTestShortcut).
template <std::uint8_t test, Form left, Form right>
const Instruction* ifTest(Interpreter& in, const Instruction& push) {
    const Instruction* reached;
    if (F::ifTestShortcut(in, push, reached, [&](const Instruction& compare, bool& outcome) {
            return compared<test, left, right>(in, compare, outcome);
        }))
        return reached;
    return replaced<runs::ifTest<test>>(in, push);
}

// A comparison combined into a whole number through a temporary (see
// FastInstructions::combineShortcut).
// Case-label lists are chains of these: the chain goes on here while its next link is one.
template <std::uint8_t test, std::uint8_t operation, Form left, Form right>
const Instruction* combine(Interpreter& in, const Instruction& push) {
    const auto combined = [&](const Instruction& compare, bool& outcome) {
        return compared<test, left, right>(in, compare, outcome);
    };
    const Instruction* reached;
    if (!F::combineShortcut<operation>(in, push, reached, combined))
        return replaced<runs::combine<test, operation>>(in, push);
    while (reached->run == &combine<test, operation, left, right> &&
           F::combineShortcut<operation>(in, *reached, reached, combined)) {
    }
    return reached;
}

// A run through a pointer temporary by the part made for its operands, else by the run it
// replaced.
template <F::Attempt attempt, Handler generic>
[[gnu::noinline]] const Instruction* throughAnyPointer(Interpreter& in, const Instruction& push) {
    const Instruction* reached;
    if (F::pointerTemporaryShortcut<attempt>(in, push, reached)) return reached;
    return generic(in, push);
}

// The same, by the common case first, which then needs no registers saved.
template <F::Attempt attempt, Handler generic>
const Instruction* throughPointer(Interpreter& in, const Instruction& push) {
    if (const Instruction* reached = F::declaredPointerTemporary<attempt>(in, push)) return reached;
    return throughAnyPointer<attempt, generic>(in, push);
}

// In the order they are tried: a local of the frame layout before any local.
constexpr Form kDestinations[] = {Form::Frame, Form::Local, Form::GlobalS32};
constexpr Form kSources[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32};
// Comparisons also take an element of a local array on the left.
constexpr Form kLeftSides[] = {Form::Frame, Form::Local, Form::GlobalS32, Form::ConstantS32,
                               Form::Element};
constexpr Form kAnyDestinations[] = {Form::Local, Form::Global};
constexpr Form kAnySources[] = {Form::Local, Form::Global, Form::Constant};
// Assignments of any type.
constexpr Form kAssignDestinations[] = {Form::Local, Form::Global, Form::Element};
constexpr Form kAssignSources[] = {Form::Local, Form::Global, Form::Constant, Form::Element};

// A replacement: the handler `from` of an instruction or run whose operands have the forms.
struct Replacement {
    Handler from;
    Form first, second;
    Handler to;
    // A loop test, which needs the jump to read the comparison's result.
    bool loopTest = false;
    // A run through a pointer temporary, whose forms are those of its third instruction.
    bool through = false;
};

// The runs through a pointer temporary: the pairs of forms with at least one field.
constexpr std::pair<Form, Form> kThroughPairs[] = {
    {Form::Frame, Form::Field}, {Form::Local, Form::Field}, {Form::GlobalS32, Form::Field},
    {Form::Field, Form::Frame}, {Form::Field, Form::Local}, {Form::Field, Form::ConstantS32},
    {Form::Field, Form::Field},
};

template <std::size_t pair, std::uint8_t... operations>
void addThroughCalculations(std::vector<Replacement>& table,
                            std::integer_sequence<std::uint8_t, operations...>) {
    constexpr Form d = kThroughPairs[pair].first;
    constexpr Form s = kThroughPairs[pair].second;
    (table.push_back(
         {runs::throughPointer<F::tryCalculate<operations>, F::calculate<operations>>, d, s,
          throughPointer<
              calculateWhole<operations, d, s>,
              runs::throughPointer<F::tryCalculate<operations>, F::calculate<operations>>>,
          false, true}),
     ...);
}

template <std::size_t pair, std::uint8_t... tests>
void addThroughComparisons(std::vector<Replacement>& table,
                           std::integer_sequence<std::uint8_t, tests...>) {
    constexpr Form l = kThroughPairs[pair].first;
    constexpr Form r = kThroughPairs[pair].second;
    if constexpr (l != Form::GlobalS32)
        (table.push_back(
             {runs::throughPointer<F::tryCompare<tests>, F::compare<tests>>, l, r,
              throughPointer<compareWhole<tests, l, r>,
                             runs::throughPointer<F::tryCompare<tests>, F::compare<tests>>>,
              false, true}),
         ...);
}

template <std::size_t... pairs>
void addAllThrough(std::vector<Replacement>& table, std::index_sequence<pairs...>) {
    (table.push_back(
         {runs::throughPointer<F::tryAssign, F::assign>, kThroughPairs[pairs].first,
          kThroughPairs[pairs].second,
          throughPointer<assignWhole<kThroughPairs[pairs].first, kThroughPairs[pairs].second>,
                         runs::throughPointer<F::tryAssign, F::assign>>,
          false, true}),
     ...);
    (addThroughCalculations<pairs>(table, std::make_integer_sequence<std::uint8_t, calcXor + 1>()),
     ...);
    (addThroughComparisons<pairs>(table, std::make_integer_sequence<std::uint8_t, 6>()), ...);
}

template <std::uint8_t operation, Form d, Form s>
void addCalculation(std::vector<Replacement>& table) {
    table.push_back({F::calculate<operation>, d, s, calculate<operation, d, s>});
    table.push_back(
        {run<F::calculate<operation>, F::pop>, d, s, run<calculate<operation, d, s>, F::pop>});
}

template <std::uint8_t operation, Form d, Form s>
void addCalculationOfAnyWidth(std::vector<Replacement>& table) {
    table.push_back({F::calculate<operation>, d, s, calculateAny<operation, d, s>});
    table.push_back(
        {run<F::calculate<operation>, F::pop>, d, s, run<calculateAny<operation, d, s>, F::pop>});
}

template <std::uint8_t test, Form l, Form r>
void addComparison(std::vector<Replacement>& table) {
    table.push_back({F::compare<test>, l, r, compare<test, l, r>});
    table.push_back({run<F::compare<test>, F::pop>, l, r, run<compare<test, l, r>, F::pop>});
    table.push_back({run<F::compare<test>, F::jumpIf<false>>, l, r, loopTest<test, l, r>, true});
    table.push_back({runs::ifTest<test>, l, r, ifTest<test, l, r>});
    // Chains of and/or and case label lists.
    table.push_back({runs::combine<test, calcAnd>, l, r, combine<test, calcAnd, l, r>});
    table.push_back({runs::combine<test, calcOr>, l, r, combine<test, calcOr, l, r>});
}

// Assignments take values of any type: their forms are Local, Global, Constant and Element.
template <Form d, Form s>
void addAssignment(std::vector<Replacement>& table) {
    table.push_back({F::assign, d, s, assign<d, s>});
    table.push_back({run<F::assign, F::pop>, d, s, run<assign<d, s>, F::pop>});
    table.push_back({run<F::pushType, F::assign>, d, s, run<F::pushType, assign<d, s>>});
}

// Whole-number assignments where a local of the frame layout takes part; the others are those
// of any type.
template <Form d, Form s>
void addWholeAssignment(std::vector<Replacement>& table) {
    if constexpr (d == Form::Frame || s == Form::Frame) {
        table.push_back({F::assign, d, s, assignWholeFirst<d, s>});
        table.push_back({run<F::assign, F::pop>, d, s, run<assignWholeFirst<d, s>, F::pop>});
        table.push_back(
            {run<F::pushType, F::assign>, d, s, run<F::pushType, assignWholeFirst<d, s>>});
    }
}

template <std::size_t d, std::size_t s, std::uint8_t... operations>
void addCalculations(std::vector<Replacement>& table,
                     std::integer_sequence<std::uint8_t, operations...>) {
    (addCalculation<operations, kDestinations[d], kSources[s]>(table), ...);
    addWholeAssignment<kDestinations[d], kSources[s]>(table);
}

template <std::size_t d, std::size_t s, std::uint8_t... operations>
void addCalculationsOfAnyWidth(std::vector<Replacement>& table,
                               std::integer_sequence<std::uint8_t, operations...>) {
    (addCalculationOfAnyWidth<operations, kAnyDestinations[d], kAnySources[s]>(table), ...);
}

template <std::size_t l, std::size_t r, std::uint8_t... tests>
void addComparisons(std::vector<Replacement>& table,
                    std::integer_sequence<std::uint8_t, tests...>) {
    (addComparison<tests, kLeftSides[l], kSources[r]>(table), ...);
}

constexpr std::size_t kSourceCount = std::size(kSources);
constexpr std::size_t kAnySourceCount = std::size(kAnySources);

// Every pair of destination and source, whole numbers first.
template <std::size_t... pairs, std::size_t... anyPairs>
void addAllCalculations(std::vector<Replacement>& table, std::index_sequence<pairs...>,
                        std::index_sequence<anyPairs...>) {
    (addCalculations<pairs / kSourceCount, pairs % kSourceCount>(
         table, std::make_integer_sequence<std::uint8_t, calcXor + 1>()),
     ...);
    (addCalculationsOfAnyWidth<anyPairs / kAnySourceCount, anyPairs % kAnySourceCount>(
         table, std::make_integer_sequence<std::uint8_t, calcXor + 1>()),
     ...);
}

// Every pair of destination and source.
template <std::size_t... pairs>
void addAllAssignments(std::vector<Replacement>& table, std::index_sequence<pairs...>) {
    constexpr std::size_t sources = std::size(kAssignSources);
    (addAssignment<kAssignDestinations[pairs / sources], kAssignSources[pairs % sources]>(table),
     ...);
}

// Every pair of left and right.
template <std::size_t... pairs>
void addAllComparisons(std::vector<Replacement>& table, std::index_sequence<pairs...>) {
    (addComparisons<pairs / kSourceCount, pairs % kSourceCount>(
         table, std::make_integer_sequence<std::uint8_t, 6>()),
     ...);
}

template <std::size_t... destinations>
void addAllSteps(std::vector<Replacement>& table, std::index_sequence<destinations...>) {
    (table.push_back({F::incDec<1>, kDestinations[destinations], Form::Other,
                      incDec<1, kDestinations[destinations]>}),
     ...);
    (table.push_back({F::incDec<-1>, kDestinations[destinations], Form::Other,
                      incDec<-1, kDestinations[destinations]>}),
     ...);
}

struct HandlerHash {
    std::size_t operator()(Handler handler) const {
        return std::hash<std::uintptr_t>()(reinterpret_cast<std::uintptr_t>(handler));
    }
};

// The replacements of each handler, in the order they are tried.
const std::vector<Replacement>& replacements(Handler from) {
    static const std::unordered_map<Handler, std::vector<Replacement>, HandlerHash> table = [] {
        std::vector<Replacement> made;
        made.push_back({F::pushVar, Form::Local, Form::Other, pushLocalVar});
        addAllCalculations(
            made, std::make_index_sequence<std::size(kDestinations) * kSourceCount>(),
            std::make_index_sequence<std::size(kAnyDestinations) * kAnySourceCount>());
        addAllAssignments(
            made,
            std::make_index_sequence<std::size(kAssignDestinations) * std::size(kAssignSources)>());
        addAllComparisons(made, std::make_index_sequence<std::size(kLeftSides) * kSourceCount>());
        addAllSteps(made, std::make_index_sequence<std::size(kDestinations)>());
        addAllThrough(made, std::make_index_sequence<std::size(kThroughPairs)>());
        std::unordered_map<Handler, std::vector<Replacement>, HandlerHash> byHandler;
        for (const Replacement& entry : made)
            byHandler[entry.from].push_back(entry);
        return byHandler;
    }();
    static const std::vector<Replacement> none;
    const auto found = table.find(from);
    return found != table.end() ? found->second : none;
}

// The instruction whose operands decide the forms of a run that starts at `first`.
const Instruction& operandsOf(const DecodedCode& code, const Instruction& first) {
    const bool startsWithPush = first.chosen == F::pushType;
    if (!startsWithPush || first.next >= code.instructions.size()) return first;
    return code.instructions[first.next];
}

// The forms of an instruction's operands after its result, if it has one; within a run through
// a pointer temporary, elements by number of the temporary are fields.
struct Forms {
    Form first = Form::Other;
    Form second = Form::Other;
};

Form formWithin(const Operand& operand, const Instruction* setPointer) {
    if (setPointer && operand.kind == Operand::IndexedByNumber &&
        operand.variable.scope == VariableRef::Local &&
        operand.variable.index == setPointer->operands[0].variable.index)
        return Form::Field;
    return F::formOf(operand);
}

// The forms, or nothing when a comparison's result is not a plain local.
bool formsOf(const Instruction& instruction, const Instruction* setPointer, Forms& forms) {
    if (instruction.operandCount == 0) return false;
    // A comparison's first operand is its Boolean result, a local for the handlers here.
    const bool comparison = instruction.opcode == opCompare;
    if (comparison && F::formOf(instruction.operands[0]) != Form::Local) return false;
    const std::uint8_t skip = comparison ? 1 : 0;
    forms.first = formWithin(instruction.operands[skip], setPointer);
    if (instruction.operandCount > skip + 1)
        forms.second = formWithin(instruction.operands[skip + 1], setPointer);
    return true;
}

// The handlers of Boolean operations on two locals that the frame layout knows to be tcU8.
template <std::uint8_t operation>
Handler byteCalculation(Handler handler) {
    if (handler == F::calculate<operation>) return calculateBytes<operation>;
    if (handler == run<F::calculate<operation>, F::pop>)
        return run<calculateBytes<operation>, F::pop>;
    return nullptr;
}

Handler byteCalculation(const Instruction& instruction, Handler handler) {
    const auto isByte = [](const Operand& operand) {
        return F::isPlainLocal(operand) && operand.variable.frameCode == tcU8;
    };
    if (instruction.opcode != opCalc || instruction.operandCount != 2 ||
        !isByte(instruction.operands[0]) || !isByte(instruction.operands[1]))
        return nullptr;
    Handler found = byteCalculation<calcAnd>(handler);
    if (!found) found = byteCalculation<calcOr>(handler);
    if (!found) found = byteCalculation<calcXor>(handler);
    return found;
}

Handler replacement(const DecodedCode& code, const Instruction& start, Handler handler) {
    if (const Handler bytes = byteCalculation(start, handler)) return bytes;
    if (const Handler ordinals = ordinalAssignment(operandsOf(code, start), handler))
        return ordinals;
    if (const Handler stores = constantStore(start, handler)) return stores;
    const std::vector<Replacement>& candidates = replacements(handler);
    if (candidates.empty()) return nullptr;
    const Instruction& instruction = operandsOf(code, start);
    Forms plain, through;
    const bool hasPlain = formsOf(instruction, nullptr, plain);
    // A run through a pointer temporary: pushType, setPointer, its user.
    const Instruction* user = start.chosen == F::pushType && instruction.opcode == opSetPointer &&
                                      instruction.next < code.instructions.size()
                                  ? &code.instructions[instruction.next]
                                  : nullptr;
    const bool hasThrough = user && formsOf(*user, &instruction, through);
    for (const Replacement& entry : candidates) {
        const Forms& forms = entry.through ? through : plain;
        if (!(entry.through ? hasThrough : hasPlain) || !F::serves(entry.first, forms.first) ||
            !F::serves(entry.second, forms.second))
            continue;
        if (entry.loopTest && (instruction.next >= code.instructions.size() ||
                               !F::isLocal(code.instructions[instruction.next].operands[0],
                                           instruction.operands[0].variable.index)))
            return nullptr;
        return entry.to;
    }
    return nullptr;
}

}  // namespace

void chooseOperandFormHandlers(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if (instruction.fused != instruction.chosen) {
            if (const Handler run = replacement(code, instruction, instruction.fused))
                instruction.fused = run;
        }
        if (const Handler alone = replacement(code, instruction, instruction.chosen)) {
            if (instruction.fused == instruction.chosen) instruction.fused = alone;
            instruction.chosen = alone;
        }
        instruction.run = instruction.fused;
        instruction.afterHook = instruction.chosen;
    }
}

}  // namespace tarn::script::runtime
