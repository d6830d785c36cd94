/*
 * Joins the links of a case statement's label list, each already fused as pushType, equality
 * compare, or into a Boolean, and pop, into one handler per list. joinLabelLists gathers the
 * constants of each run of links that share temporary, selector and Boolean into a LabelList,
 * which holds either a 64-bit mask or the constants themselves. It then gives the run's first
 * instruction a labelList handler for the selector's form. That handler tests the selector once,
 * ors the answer into the Boolean and jumps past the list.
 */
#include "script/runtime/label_lists.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"
#include "script/runtime/value_arithmetic.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

constexpr std::uint8_t kEqual = 5;
// Each link is four instructions (pushType, compare, calc, pop), so kMostLinks is 255 / 4 = 63
// links, or 252 instructions.
constexpr std::uint8_t kLinkLength = 4;
// The most links one handler takes: the watches count its instructions in fusedCount.
constexpr std::uint32_t kMostLinks = 255 / kLinkLength;
constexpr std::int64_t kBitCount = 64;

// noinline keeps this fallback out of labelList's body; it hands the list's first link to the
// generic combination of equality compare and or.
[[gnu::noinline]] const Instruction* linkByLink(Interpreter& in, const Instruction& push) {
    return runs::combine<kEqual, calcOr>(in, push);
}

bool holds(const LabelList& list, std::int32_t value) {
    // The offset is computed in 64 bits and then made unsigned, so a value below lowest wraps to a
    // huge offset and fails the range test. With lowest 97, the value 99 tests bit 2, while 96
    // sets no bit.
    const auto offset = static_cast<std::uint64_t>(std::int64_t(value) - list.lowest);
    if (list.constants.empty()) return offset < kBitCount && (list.bits >> offset & 1) != 0;
    return std::find(list.constants.begin(), list.constants.end(), value) != list.constants.end();
}

template <Form selectorForm>
const Instruction* labelList(Interpreter& in, const Instruction& push) {
    const Instruction& compare = *push.adjacent();
    const Instruction& calculation = *compare.adjacent();
    const std::int32_t* selector = F::wholeNumber<selectorForm>(in, compare.operands[2]);
    F::Place accumulator;
    std::uint32_t result;
    // Any selector, temporary or accumulator that the joined test cannot handle falls back to
    // linkByLink.
    if (!selector || !F::temporaryWouldFit(in, compare.operands[0].variable, *push.type) ||
        !F::wholeNumberPlace(in, calculation.operands[0].variable, accumulator) ||
        !isSmallIntegerCode(accumulator.code))
        return linkByLink(in, push);
    const LabelList& list = *compare.labelList;
    // Ors 1 or 0 into the widened accumulator, as the ors of all the links together would.
    F::apply<calcOr>(F::isSigned(accumulator.code), F::widen(accumulator.code, accumulator.data),
                     holds(list, *selector) ? 1 : 0, result);
    F::narrow(accumulator.code, accumulator.data, result);
    // list.end is the instruction after the last link.
    return list.end;
}

Handler listHandler(Form selector) {
    switch (selector) {
        case Form::Frame:
            return labelList<Form::Frame>;
        case Form::Local:
            return labelList<Form::Local>;
        case Form::GlobalS32:
            return labelList<Form::GlobalS32>;
        // Other selector forms get no list handler, and joinLabelLists skips them.
        default:
            return nullptr;
    }
}

bool sameVariable(const Operand& a, const Operand& b) {
    return a.kind == Operand::Variable && b.kind == Operand::Variable &&
           a.variable.scope == b.variable.scope && a.variable.index == b.variable.index &&
           a.slot == b.slot;
}

// Whether `push` starts a link (pushType, compare, calc, pop, fused as one combination) of the
// list whose first link is `first`: the same temporary, selector and Boolean.
bool isLink(const Instruction& push, const Instruction& first) {
    const Instruction& compare = *push.following;
    const Instruction& calculation = *compare.following;
    const Instruction& firstCompare = *first.following;
    const Instruction& firstCalculation = *firstCompare.following;
    if (push.chosen != F::pushType || push.fusedCount != kLinkLength || push.type != first.type ||
        compare.opcode != opCompare || compare.subCode != kEqual || compare.operandCount != 3 ||
        calculation.opcode != opCalc || calculation.subCode != calcOr ||
        calculation.operandCount != 2 || calculation.following->chosen != F::pop)
        return false;
    // In the compare, operand 0 receives the result of comparing constant operand 1 with selector
    // operand 2; the calc ors operand 1, the temporary, into operand 0. Because the three
    // variables are distinct, no link writes what a later link reads.
    const Operand& temporary = compare.operands[0];
    const Operand& selector = compare.operands[2];
    const Operand& accumulator = calculation.operands[0];
    return F::isPlainLocal(temporary) && F::isPlainLocal(accumulator) &&
           F::isLocal(calculation.operands[1], temporary.variable.index) &&
           F::formOf(compare.operands[1]) == Form::ConstantS32 &&
           sameVariable(temporary, firstCompare.operands[0]) &&
           sameVariable(selector, firstCompare.operands[2]) &&
           sameVariable(accumulator, firstCalculation.operands[0]) &&
           !sameVariable(accumulator, selector) && !sameVariable(temporary, selector) &&
           !sameVariable(temporary, accumulator);
}

std::int32_t constantOf(const Instruction& push) {
    // Call this only after isLink, which checked that this operand's form is ConstantS32.
    return *static_cast<const std::int32_t*>(push.following->operands[1].slot->data());
}

LabelList makeList(const std::vector<std::int32_t>& constants, const Instruction* end) {
    const auto [lowest, highest] = std::minmax_element(constants.begin(), constants.end());
    LabelList list{end, *lowest, 0, {}};
    // For example, {97, 99, 122} spans 25 < 64, so bits 0, 2 and 25 are set; a span of 64 or more
    // keeps the constants themselves.
    if (std::int64_t(*highest) - *lowest < kBitCount) {
        for (const std::int32_t constant : constants)
            list.bits |= std::uint64_t(1) << (std::int64_t(constant) - *lowest);
    } else {
        list.constants = constants;
    }
    return list;
}

}  // namespace

void joinLabelLists(DecodedCode& code) {
    // Lists may overlap: a jump into a list's middle starts a shorter one there.
    struct Head {
        Instruction* first;
        std::uint8_t count;
        Handler handler;
    };
    std::vector<Head> heads;
    std::vector<std::int32_t> constants;
    for (Instruction& first : code.instructions) {
        if (first.fusedCount != kLinkLength || first.chosen != F::pushType ||
            first.following->opcode != opCompare)
            continue;
        const Handler handler = listHandler(F::formOf(first.following->operands[2]));
        if (!handler) continue;
        constants.clear();
        const Instruction* link = &first;
        // Calling isLink on first against itself also checks that first is a link.
        while (constants.size() < kMostLinks && isLink(*link, first)) {
            constants.push_back(constantOf(*link));
            link = link->following->following->following->following;
        }
        // A lone link keeps its four-instruction fusion.
        if (constants.size() < 2) continue;
        heads.push_back(
            {&first, static_cast<std::uint8_t>(constants.size() * kLinkLength), handler});
        code.labelLists.push_back(makeList(constants, link));
    }
    // Handlers are set only after every list is found, for two reasons: links inside an earlier
    // list still show fusedCount 4, so shorter lists can start in its middle, and pointers into
    // labelLists are taken only after its last push_back has had its chance to reallocate.
    for (std::size_t list = 0; list < heads.size(); ++list) {
        Instruction& first = *heads[list].first;
        // The compare after the head carries the list, which is where labelList reads it.
        code.instructions[first.next].labelList = &code.labelLists[list];
        first.fusedCount = heads[list].count;
        first.fused = first.run = heads[list].handler;
    }
}

}  // namespace tarn::script::runtime
