/*
 * Decides the result type of a binary operation from its two operand values, or null when the
 * operands do not fit. binaryResultType handles nil operands first, then takes realType of both
 * sides and dispatches to helpers by operation. The helpers compare type codes, and for sets,
 * enums and Boolean they compare Type object identity.
 */
#include "script/compiler/operation_types.h"

#include "script/compiler/compile_type.h"
#include "script/compiler/type_table.h"
#include "script/compiler/value.h"

namespace tarn::script::compiler {
namespace {

// The codes that = and <> may compare with nil.
bool isNilComparable(std::uint8_t code) {
    return code == tcString || code == tcPChar || code == tcProcPtr || code == tcClass ||
           code == tcInterface;
}

bool variantCombines(std::uint8_t code) {
    return isVariantCode(code) || isTextCode(code) || isNumericCode(code);
}

// Two distinct set Type objects never combine, whatever their elements.
bool isSameSet(Type& left, Type& right) {
    return left.code() == tcSet && &left == &right;
}

// The class type a type reference value names, or null.
Type* referencedClass(const Value& reference, TypeTable& types) {
    // Only a constant type reference can name a class. Its integer indexes the numbered types, and
    // a number past their end or a non-class type gives null.
    if (!reference.isConstant() || reference.type->code() != tcTypeRef) return nullptr;
    const auto number = static_cast<std::size_t>(reference.constant->integer());
    if (number >= types.numbered().size()) return nullptr;
    Type* named = types.numbered()[number];
    return named->code() == tcClass ? named : nullptr;
}

Type* numericResult(Type& left, Type& right) {
    // Two integer types give the left one, whatever their widths. Integer and Double give Double,
    // Double and Integer give Double, and Single and Double give Single, because the right type
    // wins only when it is real and the left is not.
    if (isIntegerCode(left.code()) && isIntegerCode(right.code())) return &left;
    if (isNumericCode(left.code()) && isNumericCode(right.code()))
        return isRealCode(right.code()) && !isRealCode(left.code()) ? &right : &left;
    return nullptr;
}

Type* arithmeticResult(BinaryOperation operation, Type& left, Type& right,
                       const OperationTypes& types) {
    const std::uint8_t l = left.code();
    const std::uint8_t r = right.code();
    // A Variant beside a Variant, text or number makes any arithmetic operation give a Variant,
    // before sets are considered.
    if ((isVariantCode(l) && variantCombines(r)) || (isVariantCode(r) && variantCombines(l)))
        return types.variant;
    switch (operation) {
        case BinaryOperation::Add:
            if (isSameSet(left, right)) return &left;
            // Two narrow text types give String; any mix with a wide text type gives WideString.
            if (isNarrowTextCode(l) && isNarrowTextCode(r)) return types.string;
            if (isTextCode(l) && isTextCode(r)) return types.wideString;
            return numericResult(left, right);
        case BinaryOperation::Subtract:
        case BinaryOperation::Multiply:
            if (isSameSet(left, right)) return &left;
            return numericResult(left, right);
        case BinaryOperation::Divide:
            return numericResult(left, right);
        default:  // mod, shl, shr
            // mod, shl and shr take integers only and give the left type.
            return isIntegerCode(l) && isIntegerCode(r) ? &left : nullptr;
    }
}

Type* logicalResult(Type& left, Type& right, const OperationTypes& types) {
    if (isIntegerCode(left.code()) && isIntegerCode(right.code())) return &left;
    // Both operands must be the very Type object stored in types.boolean.
    if (&left == types.boolean && &right == types.boolean) return types.boolean;
    return nullptr;
}

bool areOrdered(Type& left, Type& right) {
    const std::uint8_t l = left.code();
    const std::uint8_t r = right.code();
    return (isVariantCode(l) && variantCombines(r)) || (isVariantCode(r) && variantCombines(l)) ||
           (isNumericCode(l) && isNumericCode(r)) || (isTextCode(l) && isTextCode(r));
}

bool areEqualityComparable(Type& left, Type& right) {
    // Equality also allows the same set or enum Type object, and any two classes whatever their
    // relation.
    return areOrdered(left, right) || isSameSet(left, right) ||
           (left.code() == tcEnum && &left == &right) ||
           (left.code() == tcClass && right.code() == tcClass);
}

}  // namespace

Type* binaryResultType(BinaryOperation operation, const Value& leftValue, const Value& rightValue,
                       const OperationTypes& types, TypeTable& typeTable) {
    const bool equality =
        operation == BinaryOperation::Equal || operation == BinaryOperation::NotEqual;
    // A nil operand allows only = and <>, and only when the other side's type has a code that can
    // be compared with nil.
    if (leftValue.kind == ValueKind::Nil || rightValue.kind == ValueKind::Nil) {
        const Value& other = leftValue.kind == ValueKind::Nil ? rightValue : leftValue;
        return equality && other.type && isNilComparable(other.type->code()) ? types.boolean
                                                                             : nullptr;
    }
    if (!leftValue.type || !rightValue.type) return nullptr;
    Type& left = *leftValue.type->realType();
    Type& right = *rightValue.type->realType();
    switch (operation) {
        case BinaryOperation::Add:
        case BinaryOperation::Subtract:
        case BinaryOperation::Multiply:
        case BinaryOperation::Divide:
        case BinaryOperation::Modulo:
        case BinaryOperation::ShiftLeft:
        case BinaryOperation::ShiftRight:
            return arithmeticResult(operation, left, right, types);
        case BinaryOperation::And:
        case BinaryOperation::Or:
        case BinaryOperation::Xor:
            return logicalResult(left, right, types);
        case BinaryOperation::As:
            return left.code() == tcClass ? referencedClass(rightValue, typeTable) : nullptr;
        case BinaryOperation::Is:
            return left.code() == tcClass && referencedClass(rightValue, typeTable) ? types.boolean
                                                                                    : nullptr;
        case BinaryOperation::In: {
            const SetType* set = right.as<SetType>();
            // in needs a set on the right whose element type, after realType, is the left Type
            // object itself.
            return set && set->element->realType() == &left ? types.boolean : nullptr;
        }
        case BinaryOperation::GreaterEqual:
        case BinaryOperation::LessEqual:
            // >= and <= also accept two sets of the same type; > and < do not.
            return areOrdered(left, right) || isSameSet(left, right) ? types.boolean : nullptr;
        case BinaryOperation::Greater:
        case BinaryOperation::Less:
            return areOrdered(left, right) ? types.boolean : nullptr;
        default:  // = and <>
            return areEqualityComparable(left, right) ? types.boolean : nullptr;
    }
}

}  // namespace tarn::script::compiler
