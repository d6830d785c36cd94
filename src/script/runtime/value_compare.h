#pragma once

#include <cstdint>

#include "script/error_code.h"

namespace tarn::script::runtime {

struct TypeRec;

// The comparisons of the interpreter's opCompare sub-codes 0 to 6.
enum CompareOperation : std::uint8_t {
    compareGreaterEqual = 0,
    compareLessEqual = 1,
    compareGreater = 2,
    compareLess = 3,
    compareNotEqual = 4,
    compareEqual = 5,
    compareElementOf = 6,  // left: an ordinal value, right: a set
};

// result := left (operation) right. The left operand's type decides how the two compare
// (ErTypeMismatch for a pair or operation that does not compare; erOutofRecordRange for an
// element beyond a set's size; erInvalidOpcodeParameter for an unknown operation).
ErrorCode compareValues(std::uint8_t operation, const void* left, const TypeRec& leftType,
                        const void* right, const TypeRec& rightType, bool& result);

}  // namespace tarn::script::runtime
