/*
 * Turns values into instruction operands, using forms the interpreter reads directly where it can
 * and otherwise emitting code that fills temporaries. A constant becomes an immediate, and a
 * variable path becomes an indexed operand on its variable or on a pointer temporary. Anything
 * computed is evaluated into a temporary through the body's writer. Only path releases
 * temporaries, so the caller must release the rest.
 */
#include "script/compiler/operand_preparer.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/constant_encoding.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// An index that the interpreter reads straight from its variable.
bool isPlainIndex(const AccessStep& step) {
    // A constant step (one with no index) counts as plain. A variable index counts only when it
    // has a small integer type and the array starts at 0, so no subtraction is needed.
    return !step.index || (step.index->isPlainVariable() && step.index->type &&
                           isSmallIntegerCode(step.index->type->code()) && step.low == 0);
}

}  // namespace

bool OperandPreparer::isDirect(const Value& value) const {
    if (value.isConstant()) return hasConstantEncoding(*value.type);
    if (!value.isVariable()) return false;
    return value.steps.empty() || (value.steps.size() == 1 && isPlainIndex(value.steps[0]));
}

Operand OperandPreparer::prepare(Value& value, Type* expected) {
    switch (value.kind) {
        case ValueKind::Constant:
            return constant(value);
        case ValueKind::Variable: {
            // A variable reached through an expression base first has that base stored in a
            // temporary of the base's type.
            if (!value.base) return path(value, value.operandIndex);
            Value& base = body_.temporary(*value.base->type, value.position);
            body_.writer.write(*value.base, base);
            return path(value, base.operandIndex);
        }
        default:
            return computed(value, expected);
    }
}

Operand OperandPreparer::constant(Value& value) {
    if (!hasConstantEncoding(*value.type))
        TokenCursor::failAt(value.position, ErrorKind::TypeMismatch);
    return Operand::of(*value.constant);
}

Operand OperandPreparer::path(const Value& variable, std::uint32_t base) {
    const auto& steps = variable.steps;
    if (steps.empty()) return Operand::variable(base);
    if (steps.size() == 1) return stepOperand(base, steps[0]);
    // The pointer follows the path up to the last step, which indexes through it.
    const std::uint32_t pointer = body_.temporaries.allocate(body_.baseType(tcPointer));
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        // Index temporaries of an inner step are released once opSetPointer has used them. The
        // pointer was allocated earlier, so it survives the release.
        const std::size_t depth = body_.temporaries.depth();
        const Operand reached = stepOperand(i == 0 ? base : pointer, steps[i]);
        body_.code.emit(opSetPointer, Operand::variable(pointer), reached);
        body_.temporaries.releaseTo(depth);
    }
    return stepOperand(pointer, steps.back());
}

Operand OperandPreparer::stepOperand(std::uint32_t base, const AccessStep& step) {
    if (!step.index) return {okIndexed, base, step.number, nullptr};
    return {okVarIndexed, base, indexVariable(step), nullptr};
}

std::uint32_t OperandPreparer::indexVariable(const AccessStep& step) {
    if (isPlainIndex(step)) return step.index->operandIndex;
    Value& index = body_.temporary(body_.baseType(tcU32), step.index->position);
    body_.writer.write(*step.index, index);
    // With a low bound of 5 and index 7, the temporary ends up holding 7 - 5 = 2, the zero-based
    // element.
    if (step.low != 0) {
        const ConstantValue low = ConstantValue::ofInteger(body_.baseType(tcS64), step.low);
        body_.code.calculate(static_cast<std::uint8_t>(BinaryOperation::Subtract),
                             Operand::variable(index.operandIndex), Operand::of(low));
    }
    return index.operandIndex;
}

Operand OperandPreparer::computed(Value& value, Type* expected) {
    switch (value.kind) {
        case ValueKind::Nil:
            // nil for String or PChar becomes an empty byte constant.
            if (expected && (expected->code() == tcString || expected->code() == tcPChar))
                return constant(
                    body_.constant(ConstantValue::ofBytes(*expected, {}), value.position));
            // Anything else that may be nil is zero when a temporary of its type is made.
            if (!expected) TokenCursor::failAt(value.position, ErrorKind::TypeMismatch);
            return Operand::variable(body_.temporary(*expected, value.position).operandIndex);
        case ValueKind::ProcedureAddress:
            // A procedure address is accepted only where a procedure pointer is expected. It
            // becomes an integer constant holding the procedure number.
            if (!expected || expected->code() != tcProcPtr)
                TokenCursor::failAt(value.position, ErrorKind::TypeMismatch);
            return constant(body_.constant(ConstantValue::ofInteger(*expected, value.procedure),
                                           value.position));
        case ValueKind::ArrayConstructor:
            return body_.arrays.prepare(value, expected);
        case ValueKind::Property:
        case ValueKind::StringElement:
            // Designators are resolved for their use before their code is written.
            TokenCursor::failAt(value.position, ErrorKind::InternalError, "designator");
        default: {
            // A value without a type cannot be stored, so it fails as NoResult.
            if (!value.type) TokenCursor::failAt(value.position, ErrorKind::NoResult);
            Value& temporary = body_.temporary(*value.type, value.position);
            body_.writer.write(value, temporary);
            return Operand::variable(temporary.operandIndex);
        }
    }
}

}  // namespace tarn::script::compiler
