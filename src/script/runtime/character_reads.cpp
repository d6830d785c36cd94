#include "script/runtime/character_reads.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/runtime/builtin_routines.h"
#include "script/runtime/exec.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_runs.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/shared_string.h"
#include "script/runtime/whole_number_handlers.h"

namespace tarn::script::runtime {

namespace {

using Handler = Instruction::Handler;
using F = FastInstructions;

// push index, pushVar string, pushVar result, call, and a pop for each push.
constexpr std::size_t kLength = 7;
// An ordinal of a character read into a local (x := Ord(s[i])): pushType of the ordinal's
// temporary and of the character's, the read, the assignment of the character to the ordinal
// and a pop, the assignment of the ordinal to the local and a pop.
constexpr std::size_t kOrdinalLength = 2 + kLength + 4;

// The character at the index that the read starting at `push` pushes, when the index is a
// 32-bit whole number within the string; false when not.
[[gnu::always_inline]] inline bool characterAt(Interpreter& in, const Instruction& push,
                                               char& character) {
    const Instruction& text = *push.adjacent();
    F::Place index, string;
    if (!F::place(in, push.operands[0], true, index) || index.code != tcS32 ||
        !F::place(in, text.operands[0], true, string) || string.code != tcString)
        return false;
    const auto& characters = *reinterpret_cast<const ScriptString*>(string.data);
    const std::int32_t at = *reinterpret_cast<const std::int32_t*>(index.data);
    if (at < 1 || static_cast<std::size_t>(at) > characters.size()) return false;
    character = characters.data()[at - 1];
    return true;
}

// The instruction after the read that starts at `push`.
const Instruction& afterRead(const Instruction& push) {
    const Instruction& call = *push.adjacent()->adjacent()->adjacent();
    return *call.adjacent()->adjacent()->adjacent()->adjacent();
}

// When the result is a character and the character can be read, it is read into the result and
// the run goes on after the pops, with the stack as it found it. Anything else, an index out of
// range included, runs the instructions one by one, so that the routine reports what it
// reports.
const Instruction* readCharacter(Interpreter& in, const Instruction& push) {
    const Instruction& result = *push.adjacent()->adjacent();
    F::Place target;
    char character;
    if (!F::place(in, result.operands[0], true, target) || target.code != tcChar ||
        !characterAt(in, push, character))
        return push.chosen(in, push);
    *reinterpret_cast<char*>(target.data) = character;
    return &afterRead(push);
}

// When the frame is in place, both temporaries would be the new top slots with room for them
// and the character can be read, its code goes into the local, and the run goes on after the
// last pop. Anything else pushes the ordinal's temporary and goes on with the runs.
const Instruction* readOrdinal(Interpreter& in, const Instruction& push) {
    const Instruction& read = *push.adjacent()->adjacent();
    const Instruction& toOrdinal = afterRead(read);
    const Instruction& toLocal = *toOrdinal.adjacent()->adjacent();
    std::byte* frame = F::frameInPlace(in);
    char character;
    if (!frame ||
        !F::frameTemporaryWouldFit(in, frame, toOrdinal.operands[0].variable,
                                   2 * F::kSmallSlotBytes) ||
        !characterAt(in, read, character))
        return whole_numbers::replaced<F::pushType>(in, push);
    *static_cast<std::int32_t*>(F::inFrame(in, frame, toLocal.operands[0].variable, tcS32)) =
        static_cast<unsigned char>(character);
    return toLocal.adjacent()->adjacent();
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
    std::array<const Instruction*, kLength> parts;
    if (!instructionsFrom<kLength>(code, push, parts)) return false;
    const Instruction& call = *parts[3];
    if (!pushes(push, opPush) || !pushes(*parts[1], opPushVar) || !pushes(*parts[2], opPushVar) ||
        call.opcode != opCall || call.decodeError != ErNoError)
        return false;
    for (std::size_t n = 4; n < kLength; ++n)
        if (parts[n]->chosen != F::pop) return false;
    const auto* routine = dynamic_cast<const ExternalProcRec*>(exec.proc(call.target));
    return routine && readsStringCharacter(*routine);
}

// Whether the operand names no local from `index` on, nor an element at one.
bool olderThan(const Operand& operand, std::int32_t index) {
    const auto older = [index](const VariableRef& ref) {
        return ref.scope != VariableRef::Local || ref.index < index;
    };
    return operand.kind == Operand::Constant ||
           (older(operand.variable) &&
            (operand.kind != Operand::IndexedByVariable || older(operand.indexVariable)));
}

// Whether the ordinal of a character read into a 32-bit whole-number local of the frame layout
// made before it starts at `push`.
bool readsOrdinal(const DecodedCode& code, const Instruction& push, const Exec& exec) {
    std::array<const Instruction*, kOrdinalLength> parts;
    if (!instructionsFrom<kOrdinalLength>(code, push, parts) ||
        (!pushesType(push, tcU32, F::kSmallSlotBytes) &&
         !pushesType(push, tcS32, F::kSmallSlotBytes)) ||
        !pushesType(*parts[1], tcChar, F::kSmallSlotBytes) ||
        !readsCharacter(code, *parts[2], exec))
        return false;
    const Instruction& toOrdinal = *parts[2 + kLength];
    const Instruction& toLocal = *parts[2 + kLength + 2];
    const Operand& ordinal = toOrdinal.operands[0];
    const Operand& character = toOrdinal.operands[1];
    const Operand& local = toLocal.operands[0];
    return toOrdinal.opcode == opAssign && toOrdinal.operandCount == 2 &&
           F::isPlainLocal(ordinal) && F::isLocal(character, ordinal.variable.index + 1) &&
           F::isLocal(parts[4]->operands[0], character.variable.index) &&
           ordinal.variable.frameCode == push.type->code &&
           character.variable.frameCode == tcChar &&
           ordinal.variable.frameOffset + static_cast<std::ptrdiff_t>(F::kSmallSlotBytes) ==
               character.variable.frameOffset &&
           toOrdinal.chosen != Interpreter::general && parts[2 + kLength + 1]->chosen == F::pop &&
           toLocal.opcode == opAssign && toLocal.operandCount == 2 &&
           toLocal.chosen != Interpreter::general && F::isPlainLocal(local) &&
           local.variable.frameCode == tcS32 && local.variable.index < ordinal.variable.index &&
           F::isLocal(toLocal.operands[1], ordinal.variable.index) &&
           olderThan(parts[2]->operands[0], ordinal.variable.index) &&
           olderThan(parts[3]->operands[0], ordinal.variable.index) &&
           parts[kOrdinalLength - 1]->chosen == F::pop;
}

}  // namespace

void joinCharacterReads(DecodedCode& code, const Exec& exec) {
    joinRuns(code, [&](const Instruction& push, std::uint8_t& count) -> Handler {
        count = kOrdinalLength;
        if (readsOrdinal(code, push, exec)) return readOrdinal;
        count = kLength;
        return readsCharacter(code, push, exec) ? readCharacter : nullptr;
    });
}

}  // namespace tarn::script::runtime
