#pragma once

#include <cstdint>

#include "script/type_code.h"

// The compiler's own type codes beside the base codes of the container. They never reach a
// container: the writer maps each to a base code.
namespace tarn::script::compiler {

#define TARN_COMPILER_TYPE_CODES(X)                                           \
    X(tcEnum, 129)     /* enumerations; written as tcU8, tcU16 or tcU32 */    \
    X(tcTypeRef, 130)  /* a type used as a value; written as tcU32 */         \
    X(tcExtClass, 131) /* a class of an external class provider; none here */ \
    X(tcTypeLink, 255) /* an alias of another type */

enum CompilerTypeCode : std::uint8_t {
#define TARN_COMPILER_TYPE_CODE_ENUM(name, value) name = value,
    TARN_COMPILER_TYPE_CODES(TARN_COMPILER_TYPE_CODE_ENUM)
#undef TARN_COMPILER_TYPE_CODE_ENUM
};

// The name of a base or compiler type code as written in the code ("tcEnum", "tcS32"), or "".
const char* compilerTypeCodeName(std::uint8_t code);

constexpr bool isIntegerCode(std::uint8_t code) {
    return isSmallIntegerCode(code) || code == tcS64;
}
// Binary floating point; Currency is a scaled integer and counts as real only with these.
constexpr bool isFloatCode(std::uint8_t code) {
    return code == tcSingle || code == tcDouble || code == tcExtended;
}
constexpr bool isRealCode(std::uint8_t code) {
    return isFloatCode(code) || code == tcCurrency;
}
constexpr bool isNumericCode(std::uint8_t code) {
    return isIntegerCode(code) || isRealCode(code);
}
constexpr bool isVariantCode(std::uint8_t code) {
    return code == tcVariant || code == tcNotificationVariant;
}
constexpr bool isArrayCode(std::uint8_t code) {
    return code == tcArray || code == tcStaticArray;
}
// 8-bit text: the operands that concatenate to a string.
constexpr bool isNarrowTextCode(std::uint8_t code) {
    return code == tcString || code == tcPChar || code == tcChar;
}
constexpr bool isWideTextCode(std::uint8_t code) {
    return code == tcWideString || code == tcWideChar;
}
constexpr bool isTextCode(std::uint8_t code) {
    return isNarrowTextCode(code) || isWideTextCode(code);
}

}  // namespace tarn::script::compiler
