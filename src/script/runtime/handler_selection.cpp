// Chooses the handler of each decoded instruction.
#include <algorithm>
#include <cstring>

#include "script/opcodes.h"
#include "script/runtime/fast_instructions.h"
#include "script/runtime/fused_instructions.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/specialized_instructions.h"

namespace tarn::script::runtime {

void Interpreter::selectHandlers(DecodedCode& code, const Exec& exec) {
    for (Instruction& instruction : code.instructions) {
        instruction.type =
            instruction.opcode == opPushType ? exec.type(instruction.target) : nullptr;
        Instruction::Handler fast = nullptr;
        const char* layout = opcodeOperands(instruction.opcode);
        if (instruction.decodeError == ErNoError && layout &&
            instruction.operandCount == std::count(layout, layout + std::strlen(layout), 'v'))
            fast = FastInstructions::select(instruction, exec);
        instruction.chosen = fast ? fast : general;
    }
    fuseInstructions(code);
    specializeInstructions(code);
}

}  // namespace tarn::script::runtime
