/*
 * Performs the interpreter's in-place calculation destination := destination op source. calculate
 * follows a pointer source, then dispatches on the destination's type code to one helper per
 * family: integers, Int64, reals, currency, characters, strings, sets or variants. Each helper
 * reads the destination in place and the source through the value_access readers. It computes the
 * result and writes it back over the destination. Unsupported type and operation pairs return
 * ErTypeMismatch, mostly before the destination changes; arithmetic faults raise
 * DivideByZeroException or MathException.
 */
#include "script/runtime/value_arithmetic.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "script/runtime/host_exception.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

// Returns a mutable reference into the storage; the type code chosen by the caller must match the
// layout.
template <typename T>
T& access(void* data) {
    return *static_cast<T*>(data);
}

template <typename T>
const T& read(const void* data) {
    return *static_cast<const T*>(data);
}

// The sources an integer destination accepts: every integer and character code, plus variants;
// reals and currency are refused.
bool isIntegerSource(TypeCode code) {
    switch (code) {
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
            return true;
        default:
            return false;
    }
}

// Relies on the TypeCode order: every code from tcU8 through tcExtended counts, plus Int64,
// currency and variant.
bool isRealSource(TypeCode code) {
    return (code >= tcU8 && code <= tcExtended) || code == tcS64 || code == tcCurrency ||
           code == tcVariant;
}

// Integer arithmetic on unsigned bits, so that overflow wraps without undefined behaviour.
// `Bits` is std::uint32_t or std::uint64_t; `isSigned` chooses signed division and modulo.
template <typename Bits>
std::optional<Bits> integerResult(std::uint8_t operation, Bits left, Bits right, bool isSigned) {
    using Signed = std::make_signed_t<Bits>;
    // Shift counts are taken modulo the width, so shifting a 32-bit value left by 33 shifts it by
    // 1.
    constexpr unsigned mask = sizeof(Bits) * 8 - 1;
    switch (operation) {
        case calcAdd:
            // Unsigned sums wrap, e.g. 0x7FFFFFFF plus 1 gives 0x80000000, which reads back as the
            // int32 minimum.
            return Bits(left + right);
        case calcSubtract:
            return Bits(left - right);
        case calcMultiply:
            return Bits(left * right);
        case calcDivide:
        case calcModulo: {
            if (right == 0) throw DivideByZeroException();
            // Unsigned destinations divide the raw bits, so 0xFFFFFFFF divided by 2 is 0x7FFFFFFF.
            if (!isSigned) return operation == calcDivide ? Bits(left / right) : Bits(left % right);
            const auto a = static_cast<Signed>(left);
            const auto b = static_cast<Signed>(right);
            // The one quotient that does not fit: MIN div -1 is MIN, MIN mod -1 is 0.
            if (b == -1) return operation == calcDivide ? Bits(Bits(0) - left) : Bits(0);
            return operation == calcDivide ? Bits(a / b) : Bits(a % b);
        }
        case calcShiftLeft:
            return Bits(left << (right & mask));
        case calcShiftRight:
            // The shift is logical on the unsigned bits, so a negative signed value fills with
            // zeros, e.g. -8 in 32 bits shifted right by 1 gives 0x7FFFFFFC.
            return Bits(left >> (right & mask));
        case calcAnd:
            return Bits(left & right);
        case calcOr:
            return Bits(left | right);
        case calcXor:
            return Bits(left ^ right);
        default:
            // Codes outside the ten known operations give no value, and the callers turn that into
            // ErTypeMismatch.
            return std::nullopt;
    }
}

// Small integer types compute in 32 bits and keep the low bits, as the machine does.
template <typename T>
ErrorCode calculateInteger(std::uint8_t operation, void* destination, const void* source,
                           const TypeRec& sourceType) {
    // Checked first, so a refused source leaves the destination untouched.
    if (!isIntegerSource(sourceType.code)) return ErTypeMismatch;
    constexpr bool isSigned = std::numeric_limits<T>::is_signed;
    // The int32 cast sign-extends a signed T and zero-extends an unsigned T, so an S8 of -1
    // becomes 0xFFFFFFFF and a U8 of 255 stays 255.
    const std::uint32_t left =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(access<T>(destination)));
    // The source is read signed or unsigned to match the destination, so its extension agrees with
    // the left operand's.
    const std::uint32_t right = isSigned
                                    ? static_cast<std::uint32_t>(getIntValue(source, sourceType))
                                    : getUIntValue(source, sourceType);
    // Division of a small signed value never overflows in 32 bits.
    const auto result = integerResult<std::uint32_t>(operation, left, right, isSigned);
    if (!result) return ErTypeMismatch;
    // Truncates to T, e.g. a U8 of 250 plus 10 gives 260 and stores 4.
    access<T>(destination) = static_cast<T>(*result);
    return ErNoError;
}

ErrorCode calculateInt64(std::uint8_t operation, void* destination, const void* source,
                         const TypeRec& sourceType) {
    if (!isIntegerSource(sourceType.code)) return ErTypeMismatch;
    const auto left = static_cast<std::uint64_t>(access<std::int64_t>(destination));
    const auto right = static_cast<std::uint64_t>(getInt64Value(source, sourceType));
    // Int64 is always computed as signed, with the same MIN div -1 handling as 32 bits.
    const auto result = integerResult<std::uint64_t>(operation, left, right, true);
    if (!result) return ErTypeMismatch;
    access<std::int64_t>(destination) = static_cast<std::int64_t>(*result);
    return ErNoError;
}

ErrorCode calculateCharacter(std::uint8_t operation, void* destination, const void* source,
                             const TypeRec& destinationType, const TypeRec& sourceType) {
    // Characters only step forward or back by a number, e.g. 'A' plus 1 gives 'B'; every other
    // operation is refused.
    if (operation != calcAdd && operation != calcSubtract) return ErTypeMismatch;
    // A Char computes as an unsigned byte and a WideChar as an unsigned 16-bit unit, so 'A' minus
    // 66 wraps to 255.
    if (destinationType.code == tcChar)
        return calculateInteger<std::uint8_t>(operation, destination, source, sourceType);
    return calculateInteger<std::uint16_t>(operation, destination, source, sourceType);
}

// Computes in long double; both callers pass only the four listed operations, so the NaN return is
// never stored.
long double realResult(std::uint8_t operation, long double left, long double right) {
    long double result = 0;
    switch (operation) {
        case calcAdd:
            result = left + right;
            break;
        case calcSubtract:
            result = left - right;
            break;
        case calcMultiply:
            result = left * right;
            break;
        case calcDivide:
            // A zero divisor raises even for reals instead of producing an infinity.
            if (right == 0) throw DivideByZeroException();
            result = left / right;
            break;
        default:
            return std::numeric_limits<long double>::quiet_NaN();
    }
    // Finite operands that give no finite number overflowed or were invalid.
    if (!std::isfinite(result) && std::isfinite(left) && std::isfinite(right))
        throw MathException(std::isnan(result) ? "Invalid floating point operation"
                                               : "Floating point overflow");
    // Infinite or NaN operands pass their result through unchanged.
    return result;
}

bool isRealOperation(std::uint8_t operation) {
    // Relies on add, subtract, multiply and divide being codes 0 to 3.
    return operation <= calcDivide;
}

ErrorCode calculateReal(std::uint8_t operation, void* destination, const TypeRec& destinationType,
                        const void* source, const TypeRec& sourceType) {
    if (!isRealSource(sourceType.code) || !isRealOperation(operation)) return ErTypeMismatch;
    // The destination is read with its own type, so Single, Double and Extended all widen to long
    // double before combining.
    const long double left = getRealValue(destination, destinationType);
    const long double right = getRealValue(source, sourceType);
    // setRealValue narrows back to the destination's width and raises MathException for a finite
    // result too large for a Single or Double. Its boolean answer is not needed, since the
    // destination is a real type.
    setRealValue(destination, destinationType, realResult(operation, left, right));
    return ErNoError;
}

// A currency is a count of 1/10000: numbers scale the count, currencies combine with it; the
// result is rounded to the nearest count, ties to even.
ErrorCode calculateCurrency(std::uint8_t operation, void* destination, const void* source,
                            const TypeRec& sourceType) {
    if (!isRealSource(sourceType.code) || !isRealOperation(operation)) return ErTypeMismatch;
    // The count of ten-thousandths as a long double, e.g. 2.5 is 25000.
    const auto count = static_cast<long double>(access<std::int64_t>(destination));
    long double result = 0;
    if (sourceType.code == tcCurrency) {
        const auto other = static_cast<long double>(read<std::int64_t>(source));
        switch (operation) {
            case calcAdd:
            case calcSubtract:
                // Two counts add and subtract directly: 25000 plus 30000 is 55000, i.e. 5.5.
                result = realResult(operation, count, other);
                break;
            case calcMultiply:
                // A product of two counts carries the 10000 scale twice, so one is removed: 25000
                // times 30000 is 750000000, divided by 10000 gives 75000, i.e. 7.5.
                result = realResult(calcMultiply, count, other) / 10000.0L;
                break;
            default:
                // Only division reaches this branch; a quotient of two counts is a plain ratio, so
                // it is scaled up again: 25000 / 30000 times 10000 gives 8333.33, rounded to 8333.
                result = realResult(calcDivide, count, other) * 10000.0L;
                break;
        }
    } else {
        const long double number = getRealValue(source, sourceType);
        const bool scales = operation == calcMultiply || operation == calcDivide;
        // A number multiplies or divides the count as it is (25000 times 2 is 50000), but is
        // scaled to a count before adding or subtracting (25000 plus 1.5 adds 15000).
        result = realResult(operation, count, scales ? number : number * 10000.0L);
    }
    // roundToInt64 raises MathException when the result does not fit in 64 bits.
    access<std::int64_t>(destination) = roundToInt64(result);
    return ErNoError;
}

ErrorCode concatenate(std::uint8_t operation, void* destination, const TypeRec& destinationType,
                      const void* source, const TypeRec& sourceType) {
    // Only addition concatenates; the source is converted with the string readers, and sources
    // they refuse raise Type Mismatch there.
    if (operation != calcAdd) return ErTypeMismatch;
    switch (destinationType.code) {
        case tcString:
            access<ScriptString>(destination).append(getStringValue(source, sourceType).view());
            return ErNoError;
        case tcWideString:
            access<WideString>(destination).append(getWideStringValue(source, sourceType).view());
            return ErNoError;
        // The remaining destination code is tcPChar: the old characters, or none for a null
        // pointer, are copied into a new string, and the source is appended.
        default: {
            auto& pchar = access<PCharValue>(destination);
            ScriptString text(pchar.chars ? std::string_view(pchar.chars) : std::string_view());
            text.append(getStringValue(source, sourceType).view());
            // chars takes the new text's buffer, and the text then moves into keeper, which holds
            // it with the value as assignPChar does.
            pchar.chars = text.data();
            pchar.keeper = std::move(text);
            return ErNoError;
        }
    }
}

ErrorCode calculateSet(std::uint8_t operation, void* destination, const TypeRec& destinationType,
                       const void* source, const TypeRec& sourceType) {
    // Sets combine only with a source of the very same TypeRec object, byte for byte over its
    // size.
    if (&sourceType != &destinationType) return ErTypeMismatch;
    auto* left = static_cast<std::uint8_t*>(destination);
    const auto* right = static_cast<const std::uint8_t*>(source);
    for (std::uint32_t i = 0; i < destinationType.size; ++i) {
        // Each byte is combined in place: add sets the source's bits, subtract clears them, and
        // multiply keeps only the bits both share.
        switch (operation) {
            case calcAdd:
                left[i] |= right[i];
                break;
            case calcSubtract:
                left[i] &= std::uint8_t(~right[i]);
                break;
            case calcMultiply:
                left[i] &= right[i];
                break;
            default:
                // Any other operation returns at the first byte, before that byte is changed.
                return ErTypeMismatch;
        }
    }
    return ErNoError;
}

// The integer variant kinds; any other kind, including reals and strings, makes division real.
bool isIntegerVariant(const Variant& value) {
    switch (value.type()) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return true;
        default:
            return false;
    }
}

ErrorCode calculateVariant(std::uint8_t operation, void* destination, const void* source,
                           const TypeRec& sourceType) {
    // The source is converted first, so a source toVariant cannot express is refused before the
    // destination is touched.
    const auto right = toVariant(source, &sourceType);
    if (!right) return ErTypeMismatch;
    auto& left = access<Variant>(destination);
    VariantOperator op;
    switch (operation) {
        case calcAdd:
            op = VariantOperator::Add;
            break;
        case calcSubtract:
            op = VariantOperator::Subtract;
            break;
        case calcMultiply:
            op = VariantOperator::Multiply;
            break;
        case calcDivide:
            // As for the language's own numbers: two integers divide as integers.
            op = isIntegerVariant(left) && isIntegerVariant(*right) ? VariantOperator::IntDivide
                                                                    : VariantOperator::Divide;
            break;
        case calcModulo:
            op = VariantOperator::Modulo;
            break;
        case calcShiftLeft:
            op = VariantOperator::ShiftLeft;
            break;
        case calcShiftRight:
            op = VariantOperator::ShiftRight;
            break;
        case calcAnd:
            op = VariantOperator::And;
            break;
        case calcOr:
            op = VariantOperator::Or;
            break;
        default:
            // Only calcXor reaches the default, because calculate rejects every code above it.
            op = VariantOperator::Xor;
            break;
    }
    // The destination is replaced by a new variant that Variant::binary builds from both operands.
    left = Variant::binary(op, left, *right);
    return ErNoError;
}

}  // namespace

ErrorCode calculate(std::uint8_t operation, void* destination, const TypeRec& destinationType,
                    const void* source, const TypeRec& sourceTypeIn) {
    // Checked before the source is resolved, so an unknown operation never reads either operand.
    if (operation > calcXor) return erInvalidOpcodeParameter;
    const TypeRec* sourceTypePointer = &sourceTypeIn;
    // Only the source is followed; a destination that is itself a tcPointer falls to the default
    // and is refused.
    followPointer(source, sourceTypePointer);
    const TypeRec& sourceType = *sourceTypePointer;
    switch (destinationType.code) {
        case tcU8:
            return calculateInteger<std::uint8_t>(operation, destination, source, sourceType);
        case tcS8:
            return calculateInteger<std::int8_t>(operation, destination, source, sourceType);
        case tcU16:
            return calculateInteger<std::uint16_t>(operation, destination, source, sourceType);
        case tcS16:
            return calculateInteger<std::int16_t>(operation, destination, source, sourceType);
        case tcU32:
            return calculateInteger<std::uint32_t>(operation, destination, source, sourceType);
        case tcS32:
            return calculateInteger<std::int32_t>(operation, destination, source, sourceType);
        case tcS64:
            return calculateInt64(operation, destination, source, sourceType);
        case tcSingle:
        case tcDouble:
        case tcExtended:
            return calculateReal(operation, destination, destinationType, source, sourceType);
        case tcCurrency:
            return calculateCurrency(operation, destination, source, sourceType);
        case tcChar:
        case tcWideChar:
            return calculateCharacter(operation, destination, source, destinationType, sourceType);
        case tcString:
        case tcPChar:
        case tcWideString:
            return concatenate(operation, destination, destinationType, source, sourceType);
        case tcSet:
            return calculateSet(operation, destination, destinationType, source, sourceType);
        case tcVariant:
            return calculateVariant(operation, destination, source, sourceType);
        default:
            return ErTypeMismatch;
    }
}

}  // namespace tarn::script::runtime
