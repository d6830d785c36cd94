#include "script/runtime/character_reads.h"

#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/runtime/builtin_routines.h"
#include "script/runtime/exec.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/shared_string.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

// push index, pushVar string, pushVar result, call, and a pop for each push.
constexpr std::size_t kLength = 7;

// When the index is a 32-bit whole number within the string and the result a character, the
// character is read into it and the run goes on after the pops, with the stack as it found it.
// Anything else, an index out of range included, runs the instructions one by one, so that the
// routine reports what it reports.
const Instruction* readCharacter(Interpreter& in, const Instruction& push) {
    const Instruction& text = *push.following;
    const Instruction& result = *text.following;
    F::Place index, string, target;
    if (!F::place(in, push.operands[0], true, index) || index.code != tcS32 ||
        !F::place(in, text.operands[0], true, string) || string.code != tcString ||
        !F::place(in, result.operands[0], true, target) || target.code != tcChar)
        return push.chosen(in, push);
    const auto& characters = *reinterpret_cast<const ScriptString*>(string.data);
    const std::int32_t at = *reinterpret_cast<const std::int32_t*>(index.data);
    if (at < 1 || static_cast<std::size_t>(at) > characters.size()) return push.chosen(in, push);
    *reinterpret_cast<char*>(target.data) = characters.data()[at - 1];
    const Instruction& call = *result.following;
    return call.following->following->following->following;
}

// Whether the instruction is a push of the kind that decoded whole; a variable's push takes no
// constant.
bool pushes(const Instruction& instruction, std::uint8_t opcode) {
    return instruction.opcode == opcode && instruction.operandCount == 1 &&
           instruction.decodeError == ErNoError && instruction.chosen != Interpreter::general &&
           (opcode != opPushVar || F::writable(instruction.operands[0]));
}

// Whether a character read starts at `push`.
bool readsCharacter(const DecodedCode& code, const Instruction& push, const Exec& exec) {
    const Instruction* parts[kLength];
    const Instruction* part = &push;
    for (std::size_t n = 0; n < kLength; ++n) {
        parts[n] = part;
        if (n + 1 < kLength && part->next >= code.instructions.size()) return false;
        part = part->following;
    }
    const Instruction& call = *parts[3];
    if (!pushes(push, opPush) || !pushes(*parts[1], opPushVar) || !pushes(*parts[2], opPushVar) ||
        call.opcode != opCall || call.decodeError != ErNoError)
        return false;
    for (std::size_t n = 4; n < kLength; ++n)
        if (parts[n]->chosen != F::pop) return false;
    const auto* routine = dynamic_cast<const ExternalProcRec*>(exec.proc(call.target));
    return routine && readsStringCharacter(*routine);
}

}  // namespace

void joinCharacterReads(DecodedCode& code, const Exec& exec) {
    for (Instruction& instruction : code.instructions) {
        if (readsCharacter(code, instruction, exec)) {
            instruction.fused = instruction.run = readCharacter;
            instruction.fusedCount = kLength;
        }
    }
}

}  // namespace tarn::script::runtime
