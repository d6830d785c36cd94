#pragma once

// What the selections of handlers for whole runs of instructions share: for the interpreter's
// own files.
#include <array>
#include <cstddef>
#include <cstdint>

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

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
