/*
 * Parses expressions by recursive descent over four levels: comparisons, then adding operators,
 * then multiplying operators, then factors. Each level loops over its operators from left to right
 * and combines operands through binary. Factors cover designators, parenthesized expressions,
 * array constructors, unary signs, not, chr, ord, nil, @procedure and literals, plus Succ, Pred
 * and Assigned when no declared name matches. binary turns array constructors into set constants
 * beside sets, picks the result type, warns about redundant Boolean constants, and folds
 * operations on two constants into one constant.
 */
#include "script/compiler/expression_reader.h"

#include <optional>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/compiler_message.h"
#include "script/compiler/literal_reader.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/operation_types.h"
#include "script/compiler/operator_tokens.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// These are the operators on which an array constructor beside a set is taken as a set constant.
// In is handled separately.
bool isSetOperation(BinaryOperation operation) {
    switch (operation) {
        case BinaryOperation::Add:
        case BinaryOperation::Subtract:
        case BinaryOperation::Multiply:
        case BinaryOperation::GreaterEqual:
        case BinaryOperation::LessEqual:
        case BinaryOperation::Equal:
        case BinaryOperation::NotEqual:
            return true;
        default:
            return false;
    }
}

bool isOrdinalCode(std::uint8_t code) {
    return isIntegerCode(code) || code == tcChar || code == tcWideChar || code == tcEnum;
}

}  // namespace

// Comparisons bind loosest and chain from left to right, so a = b = c is (a = b) = c.
Value& ExpressionReader::read() {
    Value* value = &readSimpleExpression();
    while (const auto operation = comparisonOperator(body_.cursor.kind())) {
        body_.cursor.next();
        value = &binary(*operation, *value, readSimpleExpression());
    }
    return *value;
}

Value& ExpressionReader::readSimpleExpression() {
    Value* value = &readTerm();
    while (const auto operation = addingOperator(body_.cursor.kind())) {
        body_.cursor.next();
        value = &binary(*operation, *value, readTerm());
    }
    return *value;
}

Value& ExpressionReader::readTerm() {
    Value* value = &readFactor();
    while (const auto operation = multiplyingOperator(body_.cursor.kind())) {
        body_.cursor.next();
        value = &binary(*operation, *value, readFactor());
    }
    return *value;
}

Value& ExpressionReader::readFactor() {
    TokenCursor& cursor = body_.cursor;
    // Each factor holds a NestingGuard on the tables' nesting counter while it is read, including
    // factors reached through parentheses and unary operators.
    const NestingGuard level(body_.tables.nesting, cursor);
    const SourcePosition at = cursor.tokenPosition();
    switch (cursor.kind()) {
        case tkIdentifier:
            return readDesignatorFactor(at);
        case tkOpenRound: {
            cursor.next();
            Value& value = read();
            cursor.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
            return value;
        }
        case tkOpenBlock:
            return readArrayConstructor(at);
        // Unary plus and minus apply to a whole term, so -a * b negates a * b rather than a.
        case tkPlus:
            cursor.next();
            return readTerm();
        case tkMinus:
            cursor.next();
            return negate(readTerm(), at);
        // not applies to a single factor, so not a and b is (not a) and b.
        case kwNot:
            cursor.next();
            return logicalNot(readFactor(), at);
        case kwChr:
        case kwOrd:
            return readOrdinalFunction(cursor.is(kwChr), at);
        case kwNil:
            cursor.next();
            return body_.values.make(ValueKind::Nil, nullptr, at);
        case tkAddressOf:
            return readProcedureAddress(at);
        default:
            // Any other token must start a literal, and readLiteral turns that literal into a
            // constant.
            if (!startsLiteral(cursor.kind())) cursor.fail(ErrorKind::SyntaxError);
            return body_.constant(readLiteral(cursor, body_.tables.types), at);
    }
}

Value& ExpressionReader::readDesignatorFactor(SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    Value* designated = body_.designators.tryRead();
    if (!designated) {
        // Succ, Pred and Assigned are no declared names, so a script's own names hide them.
        const std::string& name = cursor.token();
        if (name == "SUCC" || name == "PRED") return readSuccessor(name == "SUCC", at);
        if (name == "ASSIGNED") return readAssigned(at);
        cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    }
    // The designator is resolved for reading here. A call with no result type cannot stand in an
    // expression.
    Value& value = body_.access.read(*designated);
    if (value.kind == ValueKind::Call && !value.type) cursor.fail(ErrorKind::NoResult);
    return value;
}

Value& ExpressionReader::readArrayConstructor(SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    cursor.next();
    // The constructor has no type yet. binary may turn it into a set constant when it stands
    // beside a set or on the right of in.
    Value& constructor = body_.values.make(ValueKind::ArrayConstructor, nullptr, at);
    if (!cursor.is(tkCloseBlock)) {
        do {
            constructor.arguments.push_back({&read(), nullptr, ParameterMode::Value});
        } while (cursor.accept(tkComma));
    }
    cursor.expect(tkCloseBlock, ErrorKind::CloseBlockExpected);
    return constructor;
}

Value& ExpressionReader::readProcedureAddress(SourcePosition at) {
    TokenCursor& cursor = body_.cursor;
    cursor.next();
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    // @ takes only script procedures, by name, and the value carries the procedure number.
    const InternalProcedure* procedure =
        body_.tables.procedures.findScriptProcedure(NameKey(cursor.token()));
    if (!procedure) cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    cursor.next();
    Value& address = body_.values.make(ValueKind::ProcedureAddress, nullptr, at);
    address.procedure = procedure->number;
    return address;
}

Value& ExpressionReader::readParenthesizedArgument() {
    TokenCursor& cursor = body_.cursor;
    cursor.next();
    // The function's keyword or name is skipped first, then '(', one expression and ')' are
    // required.
    cursor.expect(tkOpenRound, ErrorKind::OpenRoundExpected);
    Value& argument = read();
    cursor.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
    return argument;
}

// chr(x): an integer as a Char; ord(x): a Char, WideChar, enumeration or integer as a tcU32.
Value& ExpressionReader::readOrdinalFunction(bool isChr, SourcePosition at) {
    Value& operand = readParenthesizedArgument();
    const std::uint8_t code = operand.type ? operand.type->code() : 0;
    if (isChr ? !isIntegerCode(code) : !isOrdinalCode(code))
        TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    Type& target = body_.baseType(isChr ? tcChar : tcU32);
    // A constant operand is folded, so chr(65) becomes a Char constant holding 65, and ord of a
    // constant becomes a U32 constant.
    if (operand.isConstant())
        return body_.constant(ConstantValue::ofInteger(target, operand.constant->integer()), at);
    return unary(static_cast<std::uint8_t>(UnaryOperation::Convert), operand, target, at);
}

// succ(x) and pred(x) are x + 1 and x - 1 in x's own type, for integers and enumerations.
Value& ExpressionReader::readSuccessor(bool isSucc, SourcePosition at) {
    Value& operand = readParenthesizedArgument();
    const std::uint8_t code = operand.type ? operand.type->code() : 0;
    if (!isIntegerCode(code) && code != tcEnum) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    Type& type = *operand.type;
    // The step is done in unsigned arithmetic, which wraps. For example, succ(3) gives a constant
    // 4 in the operand's own type.
    if (operand.isConstant()) {
        const auto value = static_cast<std::uint64_t>(operand.constant->integer());
        const std::uint64_t moved = isSucc ? value + 1 : value - 1;
        return body_.constant(ConstantValue::ofInteger(type, static_cast<std::int64_t>(moved)), at);
    }
    // Otherwise a Binary node typed as the operand adds or subtracts an S32 constant 1, so an
    // enumeration keeps its type.
    Value& step = body_.values.make(ValueKind::Binary, &type, at);
    step.operation =
        static_cast<std::uint8_t>(isSucc ? BinaryOperation::Add : BinaryOperation::Subtract);
    step.left = &operand;
    step.right = &body_.constant(ConstantValue::ofInteger(body_.baseType(tcS32), 1), at);
    return step;
}

// assigned(x) asks the hidden routine whether a reference is present; x is passed as it is.
Value& ExpressionReader::readAssigned(SourcePosition at) {
    Value& operand = readParenthesizedArgument();
    // Only classes, interfaces, PChars, strings and types with code tcArray are accepted.
    switch (operand.type ? operand.type->code() : 0) {
        case tcClass:
        case tcInterface:
        case tcPChar:
        case tcString:
        case tcArray:
            break;
        default:
            TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    }
    Value& call = body_.values.make(ValueKind::Call, body_.tables.booleanType, at);
    call.procedure = static_cast<std::int32_t>(body_.routine("!ASSIGNED"));
    // A variable goes by reference and anything else by value, with no declared parameter type.
    call.arguments.push_back(
        {&operand, nullptr, operand.isVariable() ? ParameterMode::Var : ParameterMode::Value});
    return call;
}

Value& ExpressionReader::unary(std::uint8_t operation, Value& operand, Type& type,
                               SourcePosition at) {
    Value& value = body_.values.make(ValueKind::Unary, &type, at);
    value.operation = operation;
    value.left = &operand;
    return value;
}

Value& ExpressionReader::negate(Value& operand, SourcePosition at) {
    // Constants are folded first, and a folding failure is reported at the minus sign with the
    // fold's own error.
    if (operand.isConstant()) {
        const Folded folded = foldNegate(*operand.constant);
        if (!folded.succeeded()) TokenCursor::failAt(at, folded.failure());
        return body_.constant(folded.value(), at);
    }
    const std::uint8_t code = operand.type ? operand.type->code() : 0;
    // Only numbers and Variants can be negated, and the result keeps the operand's type.
    if (!isNumericCode(code) && !isVariantCode(code))
        TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    return unary(static_cast<std::uint8_t>(UnaryOperation::Negate), operand, *operand.type, at);
}

Value& ExpressionReader::logicalNot(Value& operand, SourcePosition at) {
    if (operand.isConstant()) {
        const Folded folded = foldNot(*operand.constant, body_.foldTypes());
        if (!folded.succeeded()) TokenCursor::failAt(at, folded.failure());
        return body_.constant(folded.value(), at);
    }
    const std::uint8_t code = operand.type ? operand.type->code() : 0;
    // not accepts integers, Variants and exactly the tables' Boolean type. Other enumerations
    // fail.
    if (!isIntegerCode(code) && !isVariantCode(code) && operand.type != body_.tables.booleanType)
        TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    return unary(static_cast<std::uint8_t>(UnaryOperation::Not), operand, *operand.type, at);
}

void ExpressionReader::makeSetsOfConstructors(BinaryOperation operation, Value*& left,
                                              Value*& right) {
    const auto setTypeOf = [](const Value* value) -> Type* {
        return value->type && value->type->code() == tcSet ? value->type : nullptr;
    };
    // For in, a constructor on the right becomes a constant of the set type derived from the left
    // operand's type, as in x in [1, 2].
    if (operation == BinaryOperation::In) {
        if (right->kind == ValueKind::ArrayConstructor && left->type)
            right = &body_.arrays.setConstant(*right, body_.arrays.setTypeOf(*left->type));
        return;
    }
    if (!isSetOperation(operation)) return;
    // Otherwise a constructor takes the set type of the other operand when that operand is a set,
    // as in s + [a] or [a] = s. Two constructors stay as they are.
    if (left->kind == ValueKind::ArrayConstructor && setTypeOf(right))
        left = &body_.arrays.setConstant(*left, *setTypeOf(right));
    else if (right->kind == ValueKind::ArrayConstructor && setTypeOf(left))
        right = &body_.arrays.setConstant(*right, *setTypeOf(left));
}

void ExpressionReader::warnAboutBooleanConstant(BinaryOperation operation, const Value& left,
                                                const Value& right) {
    if (operation != BinaryOperation::And && operation != BinaryOperation::Or) return;
    // Only a mix of one constant and one non-constant operand warns. Two constants are folded
    // without a warning.
    if (left.isConstant() == right.isConstant()) return;
    const bool constantOnLeft = left.isConstant();
    const bool value = (constantOnLeft ? left : right).constant->integer() != 0;
    const bool isAnd = operation == BinaryOperation::And;
    MessageList& messages = body_.messages;
    // The warning is placed at the cursor, which already stands after the right operand.
    const SourcePosition at = body_.cursor.tokenPosition();
    // A constant that decides the result, or one that changes nothing.
    if (value != isAnd) {
        // False with and, or True with or, fixes the result: x and False warns that the
        // calculation always evaluates to False.
        messages.addWarning(WarningKind::CalculationAlwaysEvaluatesTo, value ? "True" : "False",
                            at);
        return;
    }
    // True with and, or False with or, leaves the other operand as the result, so the constant is
    // reported as not needed.
    const char* text = isAnd ? (constantOnLeft ? "\"True and\"" : "\"and True\"")
                             : (constantOnLeft ? "\"False or\"" : "\"or False\"");
    messages.addWarning(WarningKind::IsNotNeeded, text, at);
}

Value& ExpressionReader::binary(BinaryOperation operation, Value& leftOperand,
                                Value& rightOperand) {
    Value* left = &leftOperand;
    Value* right = &rightOperand;
    // Set constructors are converted before typing, so binaryResultType sees set types on both
    // sides.
    makeSetsOfConstructors(operation, left, right);
    TypeTable& types = body_.tables.types;
    // The Boolean, String, WideString and Variant types are gathered and handed to
    // binaryResultType.
    const OperationTypes operationTypes{body_.tables.booleanType, &types.baseType(tcString),
                                        &types.baseType(tcWideString), &types.baseType(tcVariant)};
    Type* result = binaryResultType(operation, *left, *right, operationTypes, types);
    if (!result) body_.cursor.fail(ErrorKind::TypeMismatch);
    // The warning is considered only when both operands and the result have the tables' Boolean
    // type.
    if (result == body_.tables.booleanType && left->type == result && right->type == result)
        warnAboutBooleanConstant(operation, *left, *right);
    // Two constants fold into one constant placed at the left operand's position. A folding
    // failure is reported at the cursor.
    if (left->isConstant() && right->isConstant()) {
        const Folded folded =
            foldBinary(operation, *left->constant, *right->constant, body_.foldTypes());
        if (!folded.succeeded()) body_.cursor.fail(folded.failure());
        return body_.constant(folded.value(), left->position);
    }
    // Otherwise a Binary node of the result type is built and placed at the left operand.
    Value& value = body_.values.make(ValueKind::Binary, result, left->position);
    value.operation = static_cast<std::uint8_t>(operation);
    value.left = left;
    value.right = right;
    return value;
}

}  // namespace tarn::script::compiler
