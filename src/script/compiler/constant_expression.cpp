/*
 * Parses a constant expression from the token cursor and evaluates it while reading, returning a
 * single ConstantValue. The readers descend by precedence: comparisons, then adding operators,
 * then multiplying operators, then factors. Each binary step is folded at once through foldBinary,
 * so no expression tree is built. Identifiers must name constants already in the symbol tables.
 * Any failure is reported at the position of the operator or token that caused it.
 */
#include "script/compiler/constant_expression.h"

#include <optional>

#include "script/compiler/compile_type.h"
#include "script/compiler/literal_reader.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/operator_tokens.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// Constant expressions know no casts, class tests or set membership.
std::optional<BinaryOperation> foldable(std::optional<BinaryOperation> operation) {
    // Returning nothing ends the caller's loop, leaving the As, Is or In token unconsumed.
    if (operation == BinaryOperation::As || operation == BinaryOperation::Is ||
        operation == BinaryOperation::In)
        return std::nullopt;
    return operation;
}

}  // namespace

ConstantValue ConstantExpressionReader::read() {
    return readExpression();
}

ConstantValue ConstantExpressionReader::readExpression() {
    ConstantValue value = readSimpleExpression();
    // Comparisons bind loosest and chain from left to right: a = b = c folds a = b first, then
    // compares that Boolean with c.
    while (const auto operation = foldable(comparisonOperator(cursor_.kind()))) {
        // The operator's position is kept before advancing, so a fold error points at the
        // operator.
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readSimpleExpression(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readSimpleExpression() {
    ConstantValue value = readTerm();
    // Adding operators are not filtered, since none of them is refused in constant expressions.
    while (const auto operation = addingOperator(cursor_.kind())) {
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readTerm(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readTerm() {
    ConstantValue value = readFactor();
    while (const auto operation = foldable(multiplyingOperator(cursor_.kind()))) {
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readFactor(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readFactor() {
    // The guard is held for the whole factor, including nested reads through parentheses, minus
    // and not.
    const NestingGuard level(tables_.nesting, cursor_);
    const SourcePosition at = cursor_.tokenPosition();
    switch (cursor_.kind()) {
        case tkIdentifier: {
            const Constant* constant = tables_.findConstant(NameKey(cursor_.token()));
            // The raw token text is used in the error report.
            if (!constant) cursor_.fail(ErrorKind::UnknownIdentifier, cursor_.rawToken());
            cursor_.next();
            return constant->value;
        }
        case tkOpenRound: {
            cursor_.next();
            ConstantValue value = readExpression();
            cursor_.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
            return value;
        }
        case tkMinus: {
            cursor_.next();
            // Minus applies to a whole term, so -2 * 3 folds 2 * 3 before negating.
            const ConstantValue operand = readTerm();
            if (!isIntegerCode(operand.code())) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            // The operand is known to be an integer here, and integer negation always yields a
            // value.
            return foldNegate(operand).value();
        }
        case kwNot: {
            cursor_.next();
            // Not, unlike minus, binds only a single factor.
            const ConstantValue operand = readFactor();
            if (!isIntegerCode(operand.code())) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            return foldNot(operand, foldTypes()).value();
        }
        default:
            if (!startsLiteral(cursor_.kind())) cursor_.fail(ErrorKind::SyntaxError);
            // The literal reader consumes the literal's tokens itself.
            return readLiteral(cursor_, tables_.types);
    }
}

ConstantValue ConstantExpressionReader::fold(BinaryOperation operation, const ConstantValue& left,
                                             const ConstantValue& right, SourcePosition at) const {
    const Folded folded = foldBinary(operation, left, right, foldTypes());
    // The error is raised at the operator's position.
    if (!folded.succeeded()) TokenCursor::failAt(at, folded.failure());
    return folded.value();
}

FoldTypes ConstantExpressionReader::foldTypes() const {
    // The Boolean type comes from the tables, while String and WideString are base types.
    return {tables_.booleanType, &tables_.types.baseType(tcString),
            &tables_.types.baseType(tcWideString)};
}

}  // namespace tarn::script::compiler
