#include "script/compiler/constant_expression.h"

#include <optional>

#include "script/compiler/compile_type.h"
#include "script/compiler/literal_reader.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

std::optional<BinaryOperation> termOperation(ScriptTokenKind kind) {
    switch (kind) {
        case tkMultiply:
            return BinaryOperation::Multiply;
        case tkDivide:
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
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperation> simpleOperation(ScriptTokenKind kind) {
    switch (kind) {
        case tkPlus:
            return BinaryOperation::Add;
        case tkMinus:
            return BinaryOperation::Subtract;
        case kwOr:
            return BinaryOperation::Or;
        case kwXor:
            return BinaryOperation::Xor;
        default:
            return std::nullopt;
    }
}

std::optional<BinaryOperation> comparison(ScriptTokenKind kind) {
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
        default:
            return std::nullopt;
    }
}

}  // namespace

ConstantValue ConstantExpressionReader::read() {
    return readExpression();
}

ConstantValue ConstantExpressionReader::readExpression() {
    ConstantValue value = readSimpleExpression();
    while (const auto operation = comparison(cursor_.kind())) {
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readSimpleExpression(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readSimpleExpression() {
    ConstantValue value = readTerm();
    while (const auto operation = simpleOperation(cursor_.kind())) {
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readTerm(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readTerm() {
    ConstantValue value = readFactor();
    while (const auto operation = termOperation(cursor_.kind())) {
        const SourcePosition at = cursor_.tokenPosition();
        cursor_.next();
        value = fold(*operation, value, readFactor(), at);
    }
    return value;
}

ConstantValue ConstantExpressionReader::readFactor() {
    const NestingGuard level(tables_.nesting, cursor_);
    const SourcePosition at = cursor_.tokenPosition();
    switch (cursor_.kind()) {
        case tkIdentifier: {
            const Constant* constant = tables_.findConstant(NameKey(cursor_.token()));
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
            const ConstantValue operand = readTerm();
            if (!isIntegerCode(operand.code())) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            return foldNegate(operand).value();
        }
        case kwNot: {
            cursor_.next();
            const ConstantValue operand = readFactor();
            if (!isIntegerCode(operand.code())) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            return foldNot(operand, foldTypes()).value();
        }
        default:
            if (!startsLiteral(cursor_.kind())) cursor_.fail(ErrorKind::SyntaxError);
            return readLiteral(cursor_, tables_.types);
    }
}

ConstantValue ConstantExpressionReader::fold(BinaryOperation operation, const ConstantValue& left,
                                             const ConstantValue& right, SourcePosition at) const {
    const Folded folded = foldBinary(operation, left, right, foldTypes());
    if (!folded.succeeded()) TokenCursor::failAt(at, folded.failure());
    return folded.value();
}

FoldTypes ConstantExpressionReader::foldTypes() const {
    return {tables_.booleanType, &tables_.types.baseType(tcString),
            &tables_.types.baseType(tcWideString)};
}

}  // namespace tarn::script::compiler
