/*
 * Names a type code by expanding the shared code list into switch cases; numbers without a case
 * fall through to an empty name.
 */
#include "script/type_code.h"

namespace tarn::script {

const char* typeCodeName(std::uint8_t code) {
    switch (code) {
#define TARN_SCRIPT_TYPE_CODE_NAME(name, value) \
    case value:                                 \
        return #name;
        TARN_SCRIPT_TYPE_CODES(TARN_SCRIPT_TYPE_CODE_NAME)
#undef TARN_SCRIPT_TYPE_CODE_NAME
    }
    return "";
}

}  // namespace tarn::script
