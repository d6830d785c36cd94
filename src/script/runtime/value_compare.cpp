/*
 * Evaluates the interpreter's comparison operations on two typed values. compareValues first swaps
 * pointer operands for their targets and handles the element-of test on its own. It then switches
 * on the left operand's type code to pick one common form for both sides: unsigned or signed
 * integers, long double, currency, narrow or wide text, or variant. The pair becomes a
 * std::partial_ordering, and outcome turns that into the boolean for the operation. Sets,
 * procedure pointers, classes and interfaces use their own helpers. Every error path returns
 * before `result` is written.
 */
#include "script/runtime/value_compare.h"

#include <compare>
#include <cstring>

#include "script/runtime/host_exception.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

template <typename T>
const T& read(const void* data) {
    return *static_cast<const T*>(data);
}

// This depends on the enum's numbering. Values 0 to 3 are the four ordering operations (>=, <=, >,
// <), and 4 and 5 are not-equal and equal.
bool isOrdered(std::uint8_t operation) {
    return operation <= compareLess;
}

// The outcome of an ordered or unordered comparison for each operation.
bool outcome(std::uint8_t operation, std::partial_ordering order) {
    // An unordered result makes every operation false except compareNotEqual. For example, 1.0
    // against a NaN is neither >= nor =, but it is <>. The default branch serves compareEqual.
    switch (operation) {
        case compareGreaterEqual:
            return order == std::partial_ordering::greater ||
                   order == std::partial_ordering::equivalent;
        case compareLessEqual:
            return order == std::partial_ordering::less ||
                   order == std::partial_ordering::equivalent;
        case compareGreater:
            return order == std::partial_ordering::greater;
        case compareLess:
            return order == std::partial_ordering::less;
        case compareNotEqual:
            return order != std::partial_ordering::equivalent;
        default:
            return order == std::partial_ordering::equivalent;
    }
}

// Call sites name T explicitly, so both operands are converted to T before <=>. With long double
// the result can be unordered.
template <typename T>
std::partial_ordering orderOf(const T& left, const T& right) {
    return left <=> right;
}

// Any VariantOrder other than Less, Equal or Greater becomes unordered, so only compareNotEqual
// then holds.
std::partial_ordering orderOf(VariantOrder order) {
    switch (order) {
        case VariantOrder::Less:
            return std::partial_ordering::less;
        case VariantOrder::Equal:
            return std::partial_ordering::equivalent;
        case VariantOrder::Greater:
            return std::partial_ordering::greater;
        default:
            return std::partial_ordering::unordered;
    }
}

// Sets are bit arrays of type.size bytes. contains(outer, inner) is true when inner has no bit
// that outer lacks. For example, left 0b0110 and right 0b0010 give 0b0010 & ~0b0110 == 0, so left
// >= right. Strict > and < are rejected.
ErrorCode compareSets(std::uint8_t operation, const void* left, const TypeRec& type,
                      const void* right, bool& result) {
    const auto* a = static_cast<const std::uint8_t*>(left);
    const auto* b = static_cast<const std::uint8_t*>(right);
    auto contains = [&](const std::uint8_t* outer, const std::uint8_t* inner) {
        for (std::uint32_t i = 0; i < type.size; ++i)
            if ((inner[i] & ~outer[i]) != 0) return false;
        return true;
    };
    switch (operation) {
        case compareGreaterEqual:
            result = contains(a, b);
            return ErNoError;
        case compareLessEqual:
            result = contains(b, a);
            return ErNoError;
        case compareEqual:
        case compareNotEqual:
            // This is the equality result for compareEqual and its negation for compareNotEqual.
            result = (std::memcmp(a, b, type.size) == 0) == (operation == compareEqual);
            return ErNoError;
        default:
            return ErTypeMismatch;
    }
}

// The left value is read as unsigned and tested as bit element % 8 of byte element / 8. For
// example, element 10 is bit 2 of byte 1. With a setBitSize of 16, only 0 to 15 are in range.
ErrorCode testElementOf(const void* left, const TypeRec& leftType, const void* right,
                        const TypeRec& rightType, bool& result) {
    if (rightType.code != tcSet) return ErTypeMismatch;
    const std::uint32_t element = getUIntValue(left, leftType);
    if (element >= rightType.setBitSize) return erOutofRecordRange;
    result = (static_cast<const std::uint8_t*>(right)[element / 8] >> (element % 8)) & 1;
    return ErNoError;
}

// An Integer on the left compares with whole numbers, characters, variants and the smaller
// reals, but not with an Extended.
ErrorCode compareS32(std::uint8_t operation, std::int32_t left, const void* right,
                     const TypeRec& rightType, bool& result) {
    // Whole-number, character and variant right operands are widened to 64 bits rather than 32. A
    // right operand outside the Integer range is therefore not truncated before the comparison.
    switch (rightType.code) {
        case tcSingle:
        case tcDouble:
            result = outcome(operation, orderOf<long double>(left, getRealValue(right, rightType)));
            return ErNoError;
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcU32:
        case tcS32:
        case tcS64:
        case tcChar:
        case tcWideChar:
        case tcVariant:
            result =
                outcome(operation, orderOf<std::int64_t>(left, getInt64Value(right, rightType)));
            return ErNoError;
        // Against a procedure pointer, the Integer is compared with its procedure number, so only
        // = and <> are allowed.
        case tcProcPtr:
            if (isOrdered(operation)) return ErTypeMismatch;
            result = outcome(operation,
                             orderOf<std::int64_t>(left, read<ProcPtrValue>(right).procNumber));
            return ErNoError;
        default:
            return ErTypeMismatch;
    }
}

ErrorCode compareProcPtrs(std::uint8_t operation, const void* left, const void* right,
                          const TypeRec& rightType, bool& result) {
    // Procedure pointers support only = and <>, and only against another procedure pointer.
    if (isOrdered(operation) || rightType.code != tcProcPtr) return ErTypeMismatch;
    const auto& a = read<ProcPtrValue>(left);
    const auto& b = read<ProcPtrValue>(right);
    // Host methods (number 0) are the same when their code is; their objects do not count.
    const bool equal = a.procNumber == b.procNumber && (a.procNumber != 0 || a.method == b.method);
    result = equal == (operation == compareEqual);
    return ErNoError;
}

// This uses T's own ==. For ClassValue, which is a raw HostObject pointer, that means the same
// object or both null.
template <typename T>
ErrorCode compareIdentity(std::uint8_t operation, const void* left, const void* right,
                          TypeCode code, const TypeRec& rightType, bool& result) {
    if (isOrdered(operation) || rightType.code != code) return ErTypeMismatch;
    result = (read<T>(left) == read<T>(right)) == (operation == compareEqual);
    return ErNoError;
}

}  // namespace

ErrorCode compareValues(std::uint8_t operation, const void* left, const TypeRec& leftTypeIn,
                        const void* right, const TypeRec& rightTypeIn, bool& result) {
    // This check is needed because outcome's default branch would otherwise treat any unknown code
    // as equality.
    if (operation > compareElementOf) return erInvalidOpcodeParameter;
    // Operands reached through pointers compare as their targets.
    const TypeRec* leftTypePointer = &leftTypeIn;
    const TypeRec* rightTypePointer = &rightTypeIn;
    // followPointer may rewrite both the data pointer and the type pointer, so it works on local
    // copies. It runs before the element-of test, so a set reached through a pointer also works.
    followPointer(left, leftTypePointer);
    followPointer(right, rightTypePointer);
    const TypeRec& leftType = *leftTypePointer;
    const TypeRec& rightType = *rightTypePointer;

    if (operation == compareElementOf)
        return testElementOf(left, leftType, right, rightType, result);

    // Only the left type chooses the conversion. The right operand is read with the same getter;
    // for example, an S8 left with a Double right reads the right side through getIntValue.
    switch (leftType.code) {
        case tcU8:
            // A U8 against a string or PChar compares as text, with both sides converted by
            // getStringValue. Against any other right operand it falls through to the unsigned
            // comparison.
            if (rightType.code == tcString || rightType.code == tcPChar) {
                result = outcome(operation, orderOf(getStringValue(left, leftType).view(),
                                                    getStringValue(right, rightType).view()));
                return ErNoError;
            }
            [[fallthrough]];
        case tcU16:
        case tcU32:
            // U8, U16 and U32 all compare as unsigned 32-bit values.
            result = outcome(operation, orderOf<std::uint32_t>(getUIntValue(left, leftType),
                                                               getUIntValue(right, rightType)));
            return ErNoError;
        case tcS8:
        case tcS16:
            result = outcome(operation, orderOf<std::int32_t>(getIntValue(left, leftType),
                                                              getIntValue(right, rightType)));
            return ErNoError;
        case tcS32:
            // The left Integer is read directly from its slot. compareS32 checks which right types
            // it accepts.
            return compareS32(operation, read<std::int32_t>(left), right, rightType, result);
        case tcSingle:
        case tcDouble:
        case tcExtended:
            result = outcome(operation, orderOf<long double>(getRealValue(left, leftType),
                                                             getRealValue(right, rightType)));
            return ErNoError;
        case tcS64:
            result = outcome(operation, orderOf<std::int64_t>(getInt64Value(left, leftType),
                                                              getInt64Value(right, rightType)));
            return ErNoError;
        case tcCurrency:
            result = outcome(operation, orderOf<std::int64_t>(getCurrencyValue(left, leftType),
                                                              getCurrencyValue(right, rightType)));
            return ErNoError;
        case tcString:
        case tcPChar:
        case tcChar:
            result = outcome(operation, orderOf(getStringValue(left, leftType).view(),
                                                getStringValue(right, rightType).view()));
            return ErNoError;
        case tcWideString:
        case tcWideChar:
            result = outcome(operation, orderOf(getWideStringValue(left, leftType).view(),
                                                getWideStringValue(right, rightType).view()));
            return ErNoError;
        case tcVariant: {
            // A right operand with no variant form fails as a type mismatch. Otherwise
            // Variant::compare decides the order.
            const auto other = toVariant(right, &rightType);
            if (!other) return ErTypeMismatch;
            result = outcome(operation, orderOf(Variant::compare(read<Variant>(left), *other)));
            return ErNoError;
        }
        case tcSet:
            // Sets compare only when both operands share the very same TypeRec object, so
            // compareSets can read type.size bytes from each side.
            if (&rightType != &leftType) return ErTypeMismatch;
            return compareSets(operation, left, leftType, right, result);
        case tcProcPtr:
            return compareProcPtrs(operation, left, right, rightType, result);
        case tcClass:
            return compareIdentity<ClassValue>(operation, left, right, tcClass, rightType, result);
        case tcInterface:
            return compareIdentity<InterfaceRef>(operation, left, right, tcInterface, rightType,
                                                 result);
        default:
            return ErTypeMismatch;
    }
}

}  // namespace tarn::script::runtime
