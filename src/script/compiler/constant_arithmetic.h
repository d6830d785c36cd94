#pragma once

#include <variant>

#include "script/compiler/binary_operation.h"
#include "script/compiler/compiler_message.h"
#include "script/compiler/constant_value.h"

// Compile-time evaluation of operations on constants. It computes exactly what the interpreter
// computes at run time: integers wrap in the width of the left operand's type without undefined
// behaviour, shift counts are masked (31, or 63 for Int64), MIN div -1 is MIN and MIN mod -1 is 0.
namespace tarn::script::compiler {

class Type;

// The types whose values operations produce.
struct FoldTypes {
    Type* boolean;     // comparisons and logical operations
    Type* string;      // concatenated 8-bit text
    Type* wideString;  // concatenated text with a 16-bit part
};

// A folded value, or the error that stops the fold: TypeMismatch for an operation the operands'
// types do not support, DivideByZero, MathError for another arithmetic fault (overflow of a real
// or a currency).
class Folded {
public:
    Folded(ConstantValue value) : result_(std::move(value)) {}
    Folded(ErrorKind failure) : result_(failure) {}

    bool succeeded() const { return std::holds_alternative<ConstantValue>(result_); }
    const ConstantValue& value() const { return std::get<ConstantValue>(result_); }
    ErrorKind failure() const { return std::get<ErrorKind>(result_); }

private:
    std::variant<ConstantValue, ErrorKind> result_;
};

// The operation is done in the left operand's type; an integer left operand is first converted
// to a real or currency right operand's type. Comparisons give Boolean constants.
Folded foldBinary(BinaryOperation operation, const ConstantValue& left, const ConstantValue& right,
                  const FoldTypes& types);
// Bitwise complement of an integer, logical not of a Boolean.
Folded foldNot(const ConstantValue& operand, const FoldTypes& types);
// Negation of an integer, real or currency.
Folded foldNegate(const ConstantValue& operand);
// Conversion between integer, Char and WideChar types, taking the target's low bits.
Folded foldConversion(const ConstantValue& operand, Type& target);

}  // namespace tarn::script::compiler
