#include "script/opcodes.h"

namespace tarn::script {

const char* opcodeName(std::uint8_t opcode) {
    switch (opcode) {
#define TARN_SCRIPT_OPCODE_NAME(name, value) \
    case value:                              \
        return #name;
        TARN_SCRIPT_OPCODES(TARN_SCRIPT_OPCODE_NAME)
#undef TARN_SCRIPT_OPCODE_NAME
    }
    return "";
}

}  // namespace tarn::script
