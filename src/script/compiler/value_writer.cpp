/*
 * Turns a value tree into code that stores it in a variable. write picks a path by kind: calls,
 * nil and array constructors go to their own writers, a unary or binary operation is first tried
 * in place, and anything else goes to assign. In-place writing pushes the chain of left operands
 * onto chain_, writes the bottom operand into the destination, then pops the chain and applies
 * each operation to the destination. Each step releases the temporaries it took back to the depth
 * it started at.
 */
#include "script/compiler/value_writer.h"

#include <algorithm>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/in_place_rules.h"
#include "script/compiler/member_accessors.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_compatibility.h"

namespace tarn::script::compiler {
namespace {

// The sub-codes of opCompare for the comparison operations, in operation order from
// GreaterEqual (11) to In (18).
constexpr std::uint8_t kComparisonCodes[] = {0, 1, 2, 3, 5, 4, 7, 6};

// This relies on every comparison operation being numbered at or after GreaterEqual, which the
// table index in writeComparison also assumes.
bool isComparison(const Value& value) {
    return value.kind == ValueKind::Binary &&
           value.operation >= static_cast<std::uint8_t>(BinaryOperation::GreaterEqual);
}

// Only constant steps match, so a[i] := a[i] is still written even though both index expressions
// are the same.
bool sameStep(const AccessStep& a, const AccessStep& b) {
    return !a.index && !b.index && a.number == b.number;
}

// Both must be variables with no base, the same operand index and paths that are equal step by
// step, so that write can skip storing a variable into itself.
bool isSameVariable(const Value& a, const Value& b) {
    return a.isVariable() && b.isVariable() && a.operandIndex == b.operandIndex &&
           std::equal(a.steps.begin(), a.steps.end(), b.steps.begin(), b.steps.end(), sameStep);
}

}  // namespace

bool ValueWriter::isAssignable(Type* targetType, const Value& source) const {
    // With no target type (an untyped parameter), any typed source is accepted, so nil, a
    // procedure address and an array constructor are refused.
    if (!targetType) return source.type != nullptr;
    Type& target = *targetType->realType();
    switch (source.kind) {
        case ValueKind::Nil:
            switch (target.code()) {
                case tcClass:
                case tcInterface:
                case tcProcPtr:
                case tcExtClass:
                case tcString:
                case tcPChar:
                    return true;
                default:
                    return false;
            }
        case ValueKind::ProcedureAddress: {
            const ProceduralType* procedural = target.as<ProceduralType>();
            // The table entry must be a script procedure whose parameter list matches that of the
            // procedural type.
            const InternalProcedure* procedure =
                body_.tables.procedures.at(std::size_t(source.procedure)).asInternal();
            return procedural && procedure && procedure->parameters.sameAs(procedural->parameters);
        }
        case ValueKind::ArrayConstructor:
            return target.code() == tcSet || target.code() == tcArray ||
                   isVariantCode(target.code());
        default:
            return isCompatible(&target, source.type, OrdinalMixing::Off);
    }
}

void ValueWriter::write(Value& source, Value& destination) {
    if (isSameVariable(source, destination)) return;
    switch (source.kind) {
        case ValueKind::Call:
            // The call gets the destination itself, so its result is stored there.
            return body_.calls.write(source, &destination);
        case ValueKind::Nil:
            return writeNil(source, destination);
        case ValueKind::ArrayConstructor:
            return body_.arrays.write(source, destination);
        case ValueKind::Unary:
        case ValueKind::Binary:
            // If the operation cannot be computed in the destination, it falls through to assign.
            if (writeInPlace(source, destination)) return;
            break;
        default:
            break;
    }
    assign(source, destination);
}

// The source first: it may call procedures, which must not run between the destination's
// pointer temporaries being set and used.
void ValueWriter::assign(Value& source, Value& destination) {
    // Temporaries taken while preparing either operand stay held until the opAssign that reads
    // them has been emitted.
    const std::size_t depth = body_.temporaries.depth();
    const Operand from = body_.operands.prepare(source, destination.type);
    const Operand to = body_.operands.prepare(destination, nullptr);
    body_.code.emit(opAssign, to, from);
    body_.temporaries.releaseTo(depth);
}

// A string or PChar becomes empty, a class or interface variable is cleared by its class's
// accessor, a procedural variable gets procedure number 0, which no call accepts.
void ValueWriter::writeNil(Value& nil, Value& destination) {
    Type& type = *destination.type;
    switch (type.code()) {
        case tcString:
        case tcPChar:
            // An empty byte constant of the destination's type, assigned like any other source.
            return assign(body_.constant(ConstantValue::ofBytes(type, {}), nil.position),
                          destination);
        case tcProcPtr:
            return assign(body_.constant(ConstantValue::ofInteger(type, 0), nil.position),
                          destination);
        case tcClass:
        case tcInterface: {
            MemberAccessors accessors(body_.tables);
            Value& clear = body_.values.make(ValueKind::Call, nullptr, nil.position);
            // The clear accessor comes from the owner of the class or interface type; the
            // destination is passed as Var so the call can change it.
            clear.procedure = type.code() == tcClass
                                  ? accessors.clear(*type.as<ClassType>()->owner)
                                  : accessors.clear(*type.as<InterfaceType>()->owner);
            clear.arguments.push_back({&destination, nullptr, ParameterMode::Var});
            return body_.calls.write(clear, nullptr);
        }
        default:
            // No other type can hold nil, so this reports a type mismatch at the position of the
            // nil.
            TokenCursor::failAt(nil.position, ErrorKind::TypeMismatch);
    }
}

bool ValueWriter::continuesInPlace(const Value& operation, const Value& destination) {
    // Convert ends a chain, because writeInPlace handles it only at the top, where its type must
    // equal the destination's.
    if (operation.kind == ValueKind::Unary)
        return operation.operation != static_cast<std::uint8_t>(UnaryOperation::Convert) &&
               computesInPlace(operation, *destination.type);
    // The destination already holds the partial result when the right operand is read. For x := a
    // - x, x would hold a by then, so this returns false and the whole expression is assigned
    // instead.
    return operation.kind == ValueKind::Binary && !isComparison(operation) &&
           computesInPlace(operation, *destination.type) &&
           !mayReadDestination(*operation.right, destination, scratch_);
}

// The chain of operations down the left operands is computed iteratively, however long a sum
// the script writes.
bool ValueWriter::writeInPlace(Value& operation, Value& destination) {
    // Partial results can go only into a variable with no base that operands reports as direct;
    // anything else is assigned as a whole.
    if (!destination.isVariable() || !body_.operands.isDirect(destination)) return false;
    if (operation.kind == ValueKind::Unary &&
        operation.operation == static_cast<std::uint8_t>(UnaryOperation::Convert)) {
        // The conversion is written in place only when it converts to exactly the destination's
        // type; its operand is then assigned directly.
        if (operation.type->realType() != destination.type) return false;
        const std::size_t depth = body_.temporaries.depth();
        const Operand from = body_.operands.prepare(*operation.left, operation.type);
        body_.code.emit(opAssign, body_.operands.prepare(destination, nullptr), from);
        body_.temporaries.releaseTo(depth);
        return true;
    }
    if (isComparison(operation)) {
        if (!computesInPlace(operation, *destination.type)) return false;
        writeComparison(operation, destination);
        return true;
    }
    if (!continuesInPlace(operation, destination)) return false;
    // A nested write pushes above bottom and pops back down to it, so several writes in progress
    // can share chain_.
    const std::size_t bottom = chain_.size();
    Value* link = &operation;
    // For x := a + b - c, chain_ gets (a+b)-c and then a+b, and the walk stops at a. Then a is
    // written into x, b is added to x, and c is subtracted from x.
    do {
        chain_.push_back(link);
        link = link->left;
    } while (continuesInPlace(*link, destination));
    // The bottom operand may be a call, a comparison or a conversion, so it goes through write
    // again.
    write(*link, destination);
    while (chain_.size() > bottom) {
        Value& step = *chain_.back();
        chain_.pop_back();
        applyToDestination(step, destination);
    }
    return true;
}

void ValueWriter::applyToDestination(Value& operation, Value& destination) {
    const std::size_t depth = body_.temporaries.depth();
    if (operation.kind == ValueKind::Unary) {
        // Negate is the default; Not picks a boolean or a bitwise opcode by the operation's type.
        Opcode opcode = opNegate;
        if (operation.operation == static_cast<std::uint8_t>(UnaryOperation::Not))
            opcode = operation.type == body_.tables.booleanType ? opBoolNot : opBitNot;
        body_.code.emit(opcode, body_.operands.prepare(destination, nullptr));
        return;
    }
    // The right operand is prepared against the operation's type, and calculate combines it into
    // the destination using the operation number.
    const Operand right = body_.operands.prepare(*operation.right, operation.type);
    body_.code.calculate(operation.operation, body_.operands.prepare(destination, nullptr), right);
    body_.temporaries.releaseTo(depth);
}

// opCompare writes 0 or 1. An integer compared with a real is compared as that real, which the
// interpreter compares only that way round.
void ValueWriter::writeComparison(Value& comparison, Value& destination) {
    const std::size_t depth = body_.temporaries.depth();
    Value* left = comparison.left;
    Value& right = *comparison.right;
    const auto operation = static_cast<BinaryOperation>(comparison.operation);
    // Only the operations from GreaterEqual through NotEqual promote an integer left side when the
    // right side is real.
    if (operation <= BinaryOperation::NotEqual && left->type && right.type &&
        isIntegerCode(left->type->code()) && isRealCode(right.type->code())) {
        // A constant integer is converted at compile time, so 3 < r becomes 3.0 < r. Otherwise the
        // integer is written into a temporary of the real's type.
        if (left->isConstant() && isFloatCode(right.type->code())) {
            left = &body_.constant(
                ConstantValue::ofReal(*right.type,
                                      static_cast<long double>(left->constant->integer())),
                left->position);
        } else {
            Value& promoted = body_.temporary(*right.type, left->position);
            write(*left, promoted);
            left = &promoted;
        }
    }
    // Each side is prepared against the other side's type, after any promotion above.
    const Operand leftOperand = body_.operands.prepare(*left, right.type);
    const Operand rightOperand = body_.operands.prepare(right, left->type);
    // GreaterEqual gives index 0 and In gives 7, the table's last slot.
    const auto index = static_cast<std::size_t>(operation) -
                       static_cast<std::size_t>(BinaryOperation::GreaterEqual);
    body_.code.compare(kComparisonCodes[index], body_.operands.prepare(destination, nullptr),
                       leftOperand, rightOperand);
    body_.temporaries.releaseTo(depth);
}

}  // namespace tarn::script::compiler
