// Chooses the handler of each decoded instruction.
#include <algorithm>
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

// Instructions whose layout holds a jump displacement.
bool isJump(std::uint8_t opcode) {
    const char* layout = opcodeOperands(opcode);
    return layout && std::strchr(layout, 'j');
}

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

}  // namespace

void Interpreter::selectHandlers(DecodedCode& code, std::string_view declaration,
                                 const Exec& exec) {
    std::vector<Instruction>& instructions = code.instructions;
    for (Instruction& instruction : instructions) {
        // Every index the decoder gives names an instruction; a jump that failed to decode has
        // none and only ever runs the general handler.
        instruction.following = &instructions.at(instruction.next);
        instruction.jumpTarget = isJump(instruction.opcode) && instruction.decodeError == ErNoError
                                     ? &instructions.at(instruction.target)
                                     : nullptr;
        if (instruction.opcode == opCall)
            instruction.callee = exec.scriptProcedure(instruction.target);
        else
            instruction.type =
                instruction.opcode == opPushType ? exec.type(instruction.target) : nullptr;
        Instruction::Handler fast = nullptr;
        const char* layout = opcodeOperands(instruction.opcode);
        if (instruction.decodeError == ErNoError && layout &&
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
}

}  // namespace tarn::script::runtime
