#pragma once

// What the selections of handlers for runs of instructions share: for the interpreter's own
// files.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "script/runtime/fast_instructions.h"
#include "script/runtime/instruction.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

// Where `value` stands among `values`, or their count when it is not among them: the place of a
// handler made for it in a table.
template <typename T, std::size_t count>
std::size_t positionOf(const T (&values)[count], T value) {
    return static_cast<std::size_t>(std::find(values, values + count, value) - values);
}

// Whether the instruction pushes a temporary of the type code whose slot takes `bytes`.
inline bool pushesType(const Instruction& push, TypeCode code, std::size_t bytes) {
    return push.chosen == FastInstructions::pushType && push.type && push.type->code == code &&
           ValueStack::slotBytes(*push.type) == bytes;
}

// The first `length` instructions from `first` on, one after another, into `parts`; false when
// the code ends before.
template <std::size_t length, std::size_t size>
bool instructionsFrom(const DecodedCode& code, const Instruction& first,
                      std::array<const Instruction*, size>& parts) {
    static_assert(length <= size);
    const Instruction* part = &first;
    for (std::size_t n = 0; n < length; ++n) {
        parts[n] = part;
        if (n + 1 < length && part->next >= code.instructions.size()) return false;
        part = part->following;
    }
    return true;
}

// Gives each instruction at which `find` (instruction, count) answers a handler that handler for
// the run of `count` instructions that starts there.
template <typename Find>
void joinRuns(DecodedCode& code, Find find) {
    for (Instruction& instruction : code.instructions) {
        std::uint8_t count = 0;
        if (const Instruction::Handler handler = find(instruction, count)) {
            instruction.fused = instruction.run = handler;
            instruction.fusedCount = count;
        }
    }
}

}  // namespace tarn::script::runtime
