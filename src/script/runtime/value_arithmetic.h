#pragma once

#include <cstdint>

#include "script/error_code.h"

namespace tarn::script::runtime {

struct TypeRec;

// The calculations of the interpreter's opCalc sub-codes 0 to 9.
enum CalcOperation : std::uint8_t {
    calcAdd = 0,       // also string concatenation and set union
    calcSubtract = 1,  // also set difference
    calcMultiply = 2,  // also set intersection
    calcDivide = 3,    // integer division for integer types, real division for real types
    calcModulo = 4,
    calcShiftLeft = 5,
    calcShiftRight = 6,
    calcAnd = 7,
    calcOr = 8,
    calcXor = 9,
};

// destination := destination (operation) source. The destination's type decides which sources
// and operations it accepts (ErTypeMismatch otherwise; erInvalidOpcodeParameter for an unknown
// operation). Integers wrap at the destination's width; division by zero raises
// DivideByZeroException and other arithmetic faults MathException.
ErrorCode calculate(std::uint8_t operation, void* destination, const TypeRec& destinationType,
                    const void* source, const TypeRec& sourceType);

}  // namespace tarn::script::runtime
