/*
 * Stores a 32-bit integer in the constant's current type, choosing integer, real or currency
 * storage by the type's code.
 */
#include "script/compiler/constant.h"

#include "script/compiler/compile_type.h"
#include "script/compiler/compiler_exception.h"

namespace tarn::script::compiler {

void Constant::setIntegerValue(std::int32_t integer) {
    Type& type = value.type();
    switch (type.code()) {
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcU32:
        case tcS32:
        case tcS64:
        case tcChar:
        case tcWideChar:
        case tcEnum:
            value = ConstantValue::ofInteger(type, integer);
            return;
        case tcSingle:
        case tcDouble:
        case tcExtended:
            value = ConstantValue::ofReal(type, integer);
            return;
        case tcCurrency:
            // Currency holds a count of ten-thousandths, so 3 is stored as 30000; widening to 64
            // bits first keeps the product from overflowing 32 bits.
            value = ConstantValue::ofInteger(type, std::int64_t{integer} * 10000);
            return;
        default:
            throw CompilerException("Constant Value Type Mismatch");
    }
}

}  // namespace tarn::script::compiler
