#pragma once

// Handlers of runs of several instructions, built from the fast handlers of each part: for the
// interpreter's own files.
#include "script/runtime/fast_instructions.h"

namespace tarn::script::runtime::runs {

using Handler = Instruction::Handler;
using F = FastInstructions;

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

// An element reached through a pointer temporary (pushType, setPointer, a use, pop), by its
// shortcut for any target when it can.
template <F::Attempt attempt, Handler alone>
[[gnu::noinline]] const Instruction* throughAnyPointer(Interpreter& interpreter,
                                                       const Instruction& push) {
    const Instruction* reached;
    if (F::pointerTemporaryShortcut<attempt>(interpreter, push, reached)) return reached;
    return run<F::pushType, F::setPointer, alone, F::pop>(interpreter, push);
}

// The same, by the common case first, which then needs no registers saved.
template <F::Attempt attempt, Handler alone>
const Instruction* throughPointer(Interpreter& interpreter, const Instruction& push) {
    if (const Instruction* reached = F::declaredPointerTemporary<attempt>(interpreter, push))
        return reached;
    return throughAnyPointer<attempt, alone>(interpreter, push);
}

}  // namespace tarn::script::runtime::runs
