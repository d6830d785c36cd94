// Chooses the handler of each decoded instruction.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "script/opcodes.h"
#include "script/runtime/assignment_calculations.h"
#include "script/runtime/calculated_limits.h"
#include "script/runtime/calculation_chains.h"
#include "script/runtime/character_reads.h"
#include "script/runtime/element_tests.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/frame_layout.h"
#include "script/runtime/fused_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/joined_conditions.h"
#include "script/runtime/label_lists.h"
#include "script/runtime/loop_steps.h"
#include "script/runtime/operand_form_handlers.h"
#include "script/runtime/record_field_updates.h"
#include "script/runtime/slot_runs.h"

namespace tarn::script::runtime {

namespace {

// A pushType that runs alone and whose slot size is the common one gets the handler made for
// that size.
void chooseSizedPushes(DecodedCode& code) {
    for (Instruction& instruction : code.instructions) {
        if (instruction.fused == FastInstructions::pushType && instruction.type &&
            instruction.type->laidOut &&
            ValueStack::slotBytes(*instruction.type) == FastInstructions::kSmallSlotBytes)
            instruction.fused = instruction.run = FastInstructions::pushSmallType;
    }
}

// Whether each run's parts, the last one's next included, lie one right after the other, as
// its handler takes them to: the joins only take instructions with fast handlers, whose next is
// adjacent.
[[maybe_unused]] bool runsAreAdjacent(const DecodedCode& code) {
    return std::all_of(code.instructions.begin(), code.instructions.end(),
                       [](const Instruction& first) {
                           if (first.fusedCount < 2) return true;
                           const Instruction* part = &first;
                           for (std::uint8_t k = 0; k < first.fusedCount; ++k, ++part)
                               if (part->following != part->adjacent()) return false;
                           return true;
                       });
}

}  // namespace

void Interpreter::selectHandlers(DecodedCode& code, std::string_view declaration,
                                 const Exec& exec) {
    std::vector<Instruction>& instructions = code.instructions;
    for (Instruction& instruction : instructions) {
        // Every index the decoder gives names an instruction; a jump that failed to decode has
        // none and only ever runs the general handler.
        instruction.following = &instructions.at(instruction.next);
        instruction.jumpTarget =
            isJumpOpcode(instruction.opcode) && instruction.decodeError == ErNoError
                ? &instructions.at(instruction.target)
                : nullptr;
        if (instruction.opcode == opCall)
            instruction.callee = exec.scriptProcedure(instruction.target);
        else
            instruction.type =
                instruction.opcode == opPushType ? exec.type(instruction.target) : nullptr;
        // The fast handlers go on with the adjacent instruction (see Instruction::adjacent()).
        Instruction::Handler fast = nullptr;
        const char* layout = opcodeOperands(instruction.opcode);
        if (instruction.following == instruction.adjacent() &&
            instruction.decodeError == ErNoError && layout &&
            instruction.operandCount == std::count(layout, layout + std::strlen(layout), 'v'))
            fast = FastInstructions::select(instruction, exec);
        instruction.chosen = fast ? fast : general;
    }
    layOutFrame(code, declaration, exec, *exec.pointerType_, exec.returnAddressType_);
    fuseInstructions(code);
    chooseOperandFormHandlers(code);
    joinAssignmentCalculations(code);
    joinCalculationChains(code);
    joinCalculatedLimits(code);
    joinLoopSteps(code);
    joinRecordFieldUpdates(code);
    joinConditions(code);
    joinElementTests(code);
    joinCharacterReads(code, exec);
    joinLabelLists(code);
    joinSlotRuns(code);
    chooseSizedPushes(code);
    assert(runsAreAdjacent(code));
}

}  // namespace tarn::script::runtime
