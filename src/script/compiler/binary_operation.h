/*
 * Lists the binary operation codes once as an X-macro, and the enum below takes its names and
 * values from that list.
 */
#pragma once

#include <cstdint>

namespace tarn::script::compiler {

// The operation codes of binary operators; 0 to 10 are arithmetic (the sub-codes of the
// calculate instruction), 11 to 18 comparisons.
#define TARN_BINARY_OPERATIONS(X)  \
    X(Add, 0)                      \
    X(Subtract, 1)                 \
    X(Multiply, 2)                 \
    X(Divide, 3) /* "/" and div */ \
    X(Modulo, 4)                   \
    X(ShiftLeft, 5)                \
    X(ShiftRight, 6)               \
    X(And, 7)                      \
    X(Or, 8)                       \
    X(Xor, 9)                      \
    X(As, 10)                      \
    X(GreaterEqual, 11)            \
    X(LessEqual, 12)               \
    X(Greater, 13)                 \
    X(Less, 14)                    \
    X(Equal, 15)                   \
    X(NotEqual, 16)                \
    X(Is, 17)                      \
    X(In, 18)

enum class BinaryOperation : std::uint8_t {
// Each list entry expands to one enumerator with its explicit code.
#define TARN_BINARY_OPERATION_ENUM(name, code) name = code,
    TARN_BINARY_OPERATIONS(TARN_BINARY_OPERATION_ENUM)
#undef TARN_BINARY_OPERATION_ENUM
};

// Only codes 11 to 16 count. Is and In follow NotEqual, so they are excluded.
constexpr bool isComparison(BinaryOperation operation) {
    return operation >= BinaryOperation::GreaterEqual && operation <= BinaryOperation::NotEqual;
}

}  // namespace tarn::script::compiler
