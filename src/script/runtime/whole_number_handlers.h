#pragma once

// The handlers made for whole-number operands of given forms that more than one selection of
// handlers uses: for the interpreter's own files.
#include <cstdint>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction_runs.h"

namespace tarn::script::runtime::whole_numbers {

using Handler = Instruction::Handler;
using F = FastInstructions;
using Form = F::Form;

// The handler that a handler made for the operands replaced, called out of line so that the
// replacing handler's own path stays short.
template <Handler handler>
[[gnu::noinline]] const Instruction* replaced(Interpreter& in, const Instruction& instruction) {
    return handler(in, instruction);
}

// The outcome of a comparison of two whole numbers, false when an operand holds none.
template <std::uint8_t test, Form left, Form right>
[[gnu::always_inline]] inline bool compared(Interpreter& in, const Instruction& instruction,
                                            bool& outcome, const F::StandIn* standIn = nullptr) {
    const std::int32_t* a = F::wholeNumber<left>(in, instruction.operands[1], standIn);
    const std::int32_t* b = F::wholeNumber<right>(in, instruction.operands[2], standIn);
    if (!a || !b) return false;
    outcome = F::compareNumbers(test, *a, *b);
    return true;
}

// A loop test: a comparison into a Boolean local, then a jump when that local is false. Inline
// where another handler runs it too.
template <std::uint8_t test, Form left, Form right>
[[gnu::always_inline]] inline const Instruction* loopTest(Interpreter& in,
                                                          const Instruction& instruction) {
    std::uint8_t* result = F::localByte(in, instruction.operands[0]);
    bool outcome;
    if (!result || !compared<test, left, right>(in, instruction, outcome))
        return replaced<runs::run<F::compare<test>, F::jumpIf<false>>>(in, instruction);
    *result = outcome ? 1 : 0;
    const Instruction& jump = *F::next(in, instruction);
    return outcome ? jump.adjacent() : jump.jumpTarget;
}

}  // namespace tarn::script::runtime::whole_numbers
