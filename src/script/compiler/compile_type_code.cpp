/*
 * Gives a type code its source name by checking the compiler's own codes and passing any other
 * code to typeCodeName.
 */
#include "script/compiler/compile_type_code.h"

namespace tarn::script::compiler {

const char* compilerTypeCodeName(std::uint8_t code) {
    switch (code) {
#define TARN_COMPILER_TYPE_CODE_NAME(name, value) \
    case value:                                   \
        return #name;
        TARN_COMPILER_TYPE_CODES(TARN_COMPILER_TYPE_CODE_NAME)
#undef TARN_COMPILER_TYPE_CODE_NAME
        default:
            return typeCodeName(code);
    }
}

}  // namespace tarn::script::compiler
