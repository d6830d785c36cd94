/*
 * Maps a token to the binary operation it stands for at one of three precedence levels:
 * comparisons, adding operators and multiplying operators. A token that is not an operator of the
 * given level gives none.
 */
#include "script/compiler/operator_tokens.h"

namespace tarn::script::compiler {

std::optional<BinaryOperation> comparisonOperator(ScriptTokenKind kind) {
    switch (kind) {
        case tkEqual:
            return BinaryOperation::Equal;
        case tkNotEqual:
            return BinaryOperation::NotEqual;
        case tkGreater:
            return BinaryOperation::Greater;
        case tkGreaterEqual:
            return BinaryOperation::GreaterEqual;
        case tkLess:
            return BinaryOperation::Less;
        case tkLessEqual:
            return BinaryOperation::LessEqual;
        // in and is sit with the comparisons, so they bind as loosely as =.
        case kwIn:
            return BinaryOperation::In;
        case kwIs:
            return BinaryOperation::Is;
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperation> addingOperator(ScriptTokenKind kind) {
    switch (kind) {
        case tkPlus:
            return BinaryOperation::Add;
        case tkMinus:
            return BinaryOperation::Subtract;
        // or and xor are adding operators and bind tighter than comparisons, so a = b or c groups
        // as a = (b or c).
        case kwOr:
            return BinaryOperation::Or;
        case kwXor:
            return BinaryOperation::Xor;
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperation> multiplyingOperator(ScriptTokenKind kind) {
    switch (kind) {
        case tkMultiply:
            return BinaryOperation::Multiply;
        case tkDivide:
        // / and div give the same operation; binaryResultType then chooses an integer or real
        // result from the operand types.
        case kwDiv:
            return BinaryOperation::Divide;
        case kwMod:
            return BinaryOperation::Modulo;
        case kwAnd:
            return BinaryOperation::And;
        case kwShl:
            return BinaryOperation::ShiftLeft;
        case kwShr:
            return BinaryOperation::ShiftRight;
        case kwAs:
            return BinaryOperation::As;
        default:
            return std::nullopt;
    }
}

}  // namespace tarn::script::compiler
