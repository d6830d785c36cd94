/*
 * Names and operand layouts come from switches expanded from the TARN_SCRIPT_OPCODES table, so an
 * added row reaches both lookups; a byte with no row falls through to "" or nullptr.
 */
#include "script/opcodes.h"

#include <cstring>

namespace tarn::script {

const char* opcodeName(std::uint8_t opcode) {
    switch (opcode) {
#define TARN_SCRIPT_OPCODE_NAME(name, value, operands) \
    case value:                                        \
        return #name;
        TARN_SCRIPT_OPCODES(TARN_SCRIPT_OPCODE_NAME)
#undef TARN_SCRIPT_OPCODE_NAME
    }
    return "";
}

const char* opcodeOperands(std::uint8_t opcode) {
    switch (opcode) {
#define TARN_SCRIPT_OPCODE_OPERANDS(name, value, operands) \
    case value:                                            \
        return operands;
        TARN_SCRIPT_OPCODES(TARN_SCRIPT_OPCODE_OPERANDS)
#undef TARN_SCRIPT_OPCODE_OPERANDS
    }
    return nullptr;
}

bool isJumpOpcode(std::uint8_t opcode) {
    const char* layout = opcodeOperands(opcode);
    // Only 'j' marks a jump, so opPushHandler, whose 'h' positions are also relative, is not one.
    return layout && std::strchr(layout, 'j');
}

}  // namespace tarn::script
