/*
 * Folds unary and binary operations on compile-time constants into new constants, or into the
 * ErrorKind that stops the fold. foldBinary sends comparisons to one path and In to the membership
 * test, and refuses As and Is. Every other operation goes to arithmetic. arithmetic first promotes
 * an integer left operand to a real or currency right operand's type, then picks integer, float,
 * currency, text, set or logical handling by the left operand's code. Results come back as Folded
 * values. The Boolean, String and WideString types that results take are supplied by the caller
 * through FoldTypes, and no state is kept between calls.
 */
#include "script/compiler/constant_arithmetic.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {
namespace {

// Only the four signed integer codes count; an unsigned code makes division and modulo work on the
// raw bits.
bool isSignedCode(std::uint8_t code) {
    return code == tcS8 || code == tcS16 || code == tcS32 || code == tcS64;
}

// Integer codes plus Char, WideChar and enumerations; these are the element kinds membership
// accepts.
bool isOrdinalCode(std::uint8_t code) {
    return isIntegerCode(code) || code == tcChar || code == tcWideChar || code == tcEnum;
}

// Integer arithmetic on unsigned bits, so that overflow wraps; `Bits` is 32 or 64 bits wide.
// Division by zero is checked before.
template <typename Bits>
std::optional<Bits> integerResult(BinaryOperation operation, Bits left, Bits right, bool isSigned) {
    using Signed = std::make_signed_t<Bits>;
    // The mask is 31 for 32-bit and 63 for 64-bit arithmetic, so a 32-bit shift by 33 shifts by 1.
    constexpr unsigned kShiftMask = sizeof(Bits) * 8 - 1;
    switch (operation) {
        case BinaryOperation::Add:
            return Bits(left + right);
        case BinaryOperation::Subtract:
            return Bits(left - right);
        case BinaryOperation::Multiply:
            return Bits(left * right);
        case BinaryOperation::Divide:
        case BinaryOperation::Modulo: {
            const bool divide = operation == BinaryOperation::Divide;
            // Unsigned types divide the bit patterns as they are.
            if (!isSigned) return divide ? Bits(left / right) : Bits(left % right);
            // The one quotient that does not fit: MIN div -1 is MIN, MIN mod -1 is 0.
            if (static_cast<Signed>(right) == -1) return divide ? Bits(Bits(0) - left) : Bits(0);
            // With -1 excluded, signed division cannot overflow; C++ truncates toward zero, so -7
            // div 2 is -3 and -7 mod 2 is -1.
            const auto a = static_cast<Signed>(left);
            const auto b = static_cast<Signed>(right);
            return divide ? Bits(a / b) : Bits(a % b);
        }
        case BinaryOperation::ShiftLeft:
            return Bits(left << (right & kShiftMask));
        case BinaryOperation::ShiftRight:
            // Bits is unsigned, so the shift is logical even for signed types: S32 -8 shr 1 gives
            // 0x7FFFFFFC.
            return Bits(left >> (right & kShiftMask));
        case BinaryOperation::And:
            return Bits(left & right);
        case BinaryOperation::Or:
            return Bits(left | right);
        case BinaryOperation::Xor:
            return Bits(left ^ right);
        // Any other operation, such as a comparison, has no integer meaning here; the caller turns
        // the empty result into TypeMismatch.
        default:
            return std::nullopt;
    }
}

// Types narrower than 64 bits compute in 32 bits and keep the low bits, as the interpreter does;
// a 64-bit right operand contributes its low half.
Folded integerOperation(BinaryOperation operation, const ConstantValue& left,
                        const ConstantValue& right) {
    const bool divides =
        operation == BinaryOperation::Divide || operation == BinaryOperation::Modulo;
    // Both values are taken as raw 64-bit patterns so that the arithmetic below wraps instead of
    // overflowing.
    const auto leftBits = static_cast<std::uint64_t>(left.integer());
    const auto rightBits = static_cast<std::uint64_t>(right.integer());
    // Signedness comes from the left operand only, because the result takes the left operand's
    // type.
    const bool isSigned = isSignedCode(left.code());
    std::int64_t result = 0;
    if (left.code() == tcS64) {
        // Int64 arithmetic is always signed, whatever the right operand's type.
        if (divides && rightBits == 0) return ErrorKind::DivideByZero;
        const auto bits = integerResult<std::uint64_t>(operation, leftBits, rightBits, true);
        if (!bits) return ErrorKind::TypeMismatch;
        result = static_cast<std::int64_t>(*bits);
    } else {
        const auto rightLow = static_cast<std::uint32_t>(rightBits);
        // The zero check sees only the low half, so a 64-bit divisor of 0x100000000 counts as zero
        // for a 32-bit left operand.
        if (divides && rightLow == 0) return ErrorKind::DivideByZero;
        const auto bits = integerResult<std::uint32_t>(
            operation, static_cast<std::uint32_t>(leftBits), rightLow, isSigned);
        if (!bits) return ErrorKind::TypeMismatch;
        // The 32-bit result is zero-extended: S32 -1 arrives as 0xFFFFFFFF and is handed to
        // ofInteger with the left operand's type.
        result = *bits;
    }
    return ConstantValue::ofInteger(left.type(), result);
}

// Converts any numeric constant to long double: integers as they are, a currency count divided by
// 10000 (25000 gives 2.5), reals as stored.
long double numberOf(const ConstantValue& value) {
    if (isIntegerCode(value.code())) return static_cast<long double>(value.integer());
    if (value.code() == tcCurrency) return static_cast<long double>(value.integer()) / 10000.0L;
    return value.real();
}

// Reals and currencies support only these four operations; the others are refused with
// TypeMismatch before any arithmetic.
bool isRealOperation(BinaryOperation operation) {
    return operation == BinaryOperation::Add || operation == BinaryOperation::Subtract ||
           operation == BinaryOperation::Multiply || operation == BinaryOperation::Divide;
}

// Finite operands that give no finite number overflowed or were invalid.
std::optional<long double> realResult(BinaryOperation operation, long double left,
                                      long double right, ErrorKind& failure) {
    long double result = 0;
    switch (operation) {
        case BinaryOperation::Add:
            result = left + right;
            break;
        case BinaryOperation::Subtract:
            result = left - right;
            break;
        case BinaryOperation::Multiply:
            result = left * right;
            break;
        default:
            // Only Divide reaches here, since callers filter with isRealOperation first; -0 also
            // compares equal to zero.
            if (right == 0) {
                failure = ErrorKind::DivideByZero;
                return std::nullopt;
            }
            result = left / right;
            break;
    }
    // An operand that is already infinite or NaN passes through, but a non-finite result from
    // finite operands, such as an overflowing product, is a MathError.
    if (!std::isfinite(result) && std::isfinite(left) && std::isfinite(right)) {
        failure = ErrorKind::MathError;
        return std::nullopt;
    }
    return result;
}

// A finite result beyond the largest Single or Double would overflow when it is stored.
bool fitsIn(std::uint8_t code, long double value) {
    // A non-finite value could only have come from a non-finite operand, so it is let through
    // unchecked.
    if (!std::isfinite(value)) return true;
    switch (code) {
        case tcSingle:
            return std::fabs(value) <= std::numeric_limits<float>::max();
        case tcDouble:
            return std::fabs(value) <= std::numeric_limits<double>::max();
        default:
            // Extended and any other code are not range-checked, because the result is already
            // held in long double.
            return true;
    }
}

Folded floatOperation(BinaryOperation operation, const ConstantValue& left,
                      const ConstantValue& right) {
    // The left operand is Single, Double or Extended; the right may be any numeric constant.
    if (!isNumericCode(right.code()) || !isRealOperation(operation)) return ErrorKind::TypeMismatch;
    ErrorKind failure = ErrorKind::MathError;
    // numberOf turns a currency right operand into its decimal value, so 1.0 + currency 15000
    // gives 2.5.
    const auto result = realResult(operation, left.real(), numberOf(right), failure);
    if (!result) return failure;
    if (!fitsIn(left.code(), *result)) return ErrorKind::MathError;
    return ConstantValue::ofReal(left.type(), *result);
}

// Rounds to the nearest count of 1/10000, ties to even; a count beyond 64 bits is a fault.
std::optional<std::int64_t> currencyCount(long double count) {
    // nearbyint follows the current rounding mode, which by default breaks ties to even: a count
    // of 2.5 becomes 2.
    const long double rounded = std::nearbyint(count);
    // Written as a negated range test so that a NaN, which fails both comparisons, is rejected
    // too; 2^63 itself is out of range.
    if (!(rounded >= -0x1p63L && rounded < 0x1p63L)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// Numbers scale a currency's count, currencies combine with it.
Folded currencyOperation(BinaryOperation operation, const ConstantValue& left,
                         const ConstantValue& right) {
    if (!isNumericCode(right.code()) || !isRealOperation(operation)) return ErrorKind::TypeMismatch;
    // The left operand's stored count of ten-thousandths, not its decimal value.
    const auto count = static_cast<long double>(left.integer());
    const bool scales =
        operation == BinaryOperation::Multiply || operation == BinaryOperation::Divide;
    ErrorKind failure = ErrorKind::MathError;
    std::optional<long double> result;
    if (right.code() == tcCurrency) {
        result = realResult(operation, count, static_cast<long double>(right.integer()), failure);
        // Two counts each carry the scale 10000: 1.5 * 2 multiplies 15000 by 20000 and divides by
        // 10000 to get 30000, and 1.5 / 2 gives 0.75 times 10000, so 7500; sums and differences
        // need no rescaling.
        if (result && operation == BinaryOperation::Multiply)
            *result /= 10000.0L;
        else if (result && operation == BinaryOperation::Divide)
            *result *= 10000.0L;
    } else {
        const long double number = numberOf(right);
        // A plain number scales the count directly for * and /, but for + and - it is first made a
        // count: 1.5 + 2 is 15000 + 20000.
        result = realResult(operation, count, scales ? number : number * 10000.0L, failure);
    }
    if (!result) return failure;
    // The result is rounded back to a whole count, and a count beyond 64 bits is a MathError.
    const auto rounded = currencyCount(*result);
    if (!rounded) return ErrorKind::MathError;
    return ConstantValue::ofInteger(left.type(), *rounded);
}

// An integer left operand takes the type of a real or currency right operand.
std::optional<ConstantValue> promoted(const ConstantValue& integer, Type& realType) {
    // A real target gets the integer's value; a currency target gets the integer as a count, 3
    // becoming 30000.
    if (realType.code() != tcCurrency)
        return ConstantValue::ofReal(realType, static_cast<long double>(integer.integer()));
    const auto count = currencyCount(static_cast<long double>(integer.integer()) * 10000.0L);
    // An integer too large to be a 64-bit count makes the caller report MathError.
    if (!count) return std::nullopt;
    return ConstantValue::ofInteger(realType, *count);
}

std::string narrowText(const ConstantValue& value) {
    // A Char becomes a one-byte string; any other narrow text is its stored bytes.
    if (value.code() == tcChar) return std::string(1, static_cast<char>(value.integer()));
    return value.bytes();
}

std::u16string wideText(const ConstantValue& value) {
    switch (value.code()) {
        case tcChar:
        case tcWideChar:
            // A Char is widened by its integer value, just like a WideChar.
            return std::u16string(1, static_cast<char16_t>(value.integer()));
        case tcWideString:
            return value.wideText();
        default: {
            std::u16string text;
            // Each byte is widened as unsigned, so byte 0xE9 becomes code unit 0x00E9, not a
            // negative value.
            for (const char c : value.bytes())
                text += static_cast<char16_t>(static_cast<unsigned char>(c));
            return text;
        }
    }
}

Folded concatenation(BinaryOperation operation, const ConstantValue& left,
                     const ConstantValue& right, const FoldTypes& types) {
    // Text only concatenates, and only with other text.
    if (operation != BinaryOperation::Add || !isTextCode(right.code()))
        return ErrorKind::TypeMismatch;
    // A wide part on either side makes the result a WideString; otherwise the result is a String,
    // so 'a' + 'b' gives the String "ab".
    if (isWideTextCode(left.code()) || isWideTextCode(right.code()))
        return ConstantValue::ofWideText(*types.wideString, wideText(left) + wideText(right));
    return ConstantValue::ofBytes(*types.string, narrowText(left) + narrowText(right));
}

// Sets combine only with sets of the very same type; a host may have stored a value of the wrong
// size, which is refused rather than read past.
bool areSameSets(const ConstantValue& left, const ConstantValue& right) {
    // The types are compared by address, so two set types with equal layout still do not combine.
    return left.code() == tcSet && &left.type() == &right.type() &&
           left.bytes().size() == right.bytes().size();
}

Folded setOperation(BinaryOperation operation, const ConstantValue& left,
                    const ConstantValue& right) {
    if (!areSameSets(left, right)) return ErrorKind::TypeMismatch;
    std::string bytes = left.bytes();
    const std::string& other = right.bytes();
    // Byte by byte: + takes the union, - the difference and * the intersection; equal sizes were
    // checked by areSameSets.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        switch (operation) {
            case BinaryOperation::Add:
                bytes[i] = char(bytes[i] | other[i]);
                break;
            case BinaryOperation::Subtract:
                bytes[i] = char(bytes[i] & ~other[i]);
                break;
            case BinaryOperation::Multiply:
                bytes[i] = char(bytes[i] & other[i]);
                break;
            default:
                return ErrorKind::TypeMismatch;
        }
    }
    return ConstantValue::ofBytes(left.type(), std::move(bytes));
}

Folded logicalOperation(BinaryOperation operation, const ConstantValue& left,
                        const ConstantValue& right) {
    // Each operand counts as true when nonzero, so any nonzero Boolean value behaves as True.
    const bool a = left.integer() != 0;
    const bool b = right.integer() != 0;
    switch (operation) {
        case BinaryOperation::And:
            // The bool result is stored as 0 or 1 in the left operand's Boolean type.
            return ConstantValue::ofInteger(left.type(), a && b);
        case BinaryOperation::Or:
            return ConstantValue::ofInteger(left.type(), a || b);
        case BinaryOperation::Xor:
            return ConstantValue::ofInteger(left.type(), a != b);
        default:
            return ErrorKind::TypeMismatch;
    }
}

Folded arithmetic(BinaryOperation operation, const ConstantValue& leftOperand,
                  const ConstantValue& right, const FoldTypes& types) {
    std::optional<ConstantValue> converted;
    // Promotion runs only for an integer left operand with a real or currency right operand: 2 *
    // 1.5 becomes 2.0 * 1.5 and takes the float path.
    if (isIntegerCode(leftOperand.code()) && isRealCode(right.code())) {
        converted = promoted(leftOperand, right.type());
        // Only promotion to currency can fail, when the count exceeds 64 bits.
        if (!converted) return ErrorKind::MathError;
    }
    const ConstantValue& left = converted ? *converted : leftOperand;
    const std::uint8_t code = left.code();
    if (isIntegerCode(code)) {
        // An integer left operand needs an integer right operand; Char, text or set on the right
        // is a TypeMismatch.
        if (!isIntegerCode(right.code())) return ErrorKind::TypeMismatch;
        return integerOperation(operation, left, right);
    }
    if (isFloatCode(code)) return floatOperation(operation, left, right);
    if (code == tcCurrency) return currencyOperation(operation, left, right);
    if (isTextCode(code)) return concatenation(operation, left, right, types);
    if (code == tcSet) return setOperation(operation, left, right);
    // Logical operations need both operands to be exactly the Boolean type; other enumerations
    // fall through to TypeMismatch.
    if (&left.type() == types.boolean && &right.type() == types.boolean)
        return logicalOperation(operation, left, right);
    return ErrorKind::TypeMismatch;
}

// The order of two values: negative, zero or positive; none for values that do not compare
// (a NaN).
template <typename T>
std::optional<int> orderOf(const T& left, const T& right) {
    // Only < and == are used; a NaN fails all three tests and yields no order.
    if (left < right) return -1;
    if (right < left) return 1;
    if (left == right) return 0;
    return std::nullopt;
}

std::optional<int> numericOrder(const ConstantValue& left, const ConstantValue& right) {
    // Integer pairs compare as 64-bit integers, with no rounding through long double.
    if (isIntegerCode(left.code()) && isIntegerCode(right.code()))
        return orderOf(left.integer(), right.integer());
    // Currency pairs compare their counts, which keep the same order as their values.
    if (left.code() == tcCurrency && right.code() == tcCurrency)
        return orderOf(left.integer(), right.integer());
    // Mixed kinds compare as long double, currencies by their decimal value: currency 15000 is
    // less than integer 2.
    return orderOf(numberOf(left), numberOf(right));
}

// part is a subset when it has no bit that whole lacks; the caller has already checked that the
// two sizes match.
bool isSubset(const std::string& part, const std::string& whole) {
    for (std::size_t i = 0; i < part.size(); ++i)
        if ((part[i] & ~whole[i]) != 0) return false;
    return true;
}

Folded booleanOf(bool value, const FoldTypes& types) {
    return ConstantValue::ofInteger(*types.boolean, value);
}

Folded setComparison(BinaryOperation operation, const ConstantValue& left,
                     const ConstantValue& right, const FoldTypes& types) {
    switch (operation) {
        case BinaryOperation::Equal:
            // Sets are equal when every byte matches.
            return booleanOf(left.bytes() == right.bytes(), types);
        case BinaryOperation::NotEqual:
            return booleanOf(left.bytes() != right.bytes(), types);
        case BinaryOperation::GreaterEqual:
            // >= means the right set is contained in the left, <= the reverse; < and > have no set
            // meaning and are refused.
            return booleanOf(isSubset(right.bytes(), left.bytes()), types);
        case BinaryOperation::LessEqual:
            return booleanOf(isSubset(left.bytes(), right.bytes()), types);
        default:
            return ErrorKind::TypeMismatch;
    }
}

bool holds(BinaryOperation operation, std::optional<int> order) {
    // Values without an order, such as a NaN, make only <> true.
    if (!order) return operation == BinaryOperation::NotEqual;
    switch (operation) {
        case BinaryOperation::GreaterEqual:
            return *order >= 0;
        case BinaryOperation::LessEqual:
            return *order <= 0;
        case BinaryOperation::Greater:
            return *order > 0;
        case BinaryOperation::Less:
            return *order < 0;
        case BinaryOperation::Equal:
            return *order == 0;
        // Only NotEqual remains here.
        default:
            return *order != 0;
    }
}

Folded comparison(BinaryOperation operation, const ConstantValue& left, const ConstantValue& right,
                  const FoldTypes& types) {
    const std::uint8_t leftCode = left.code();
    const std::uint8_t rightCode = right.code();
    const bool equality =
        operation == BinaryOperation::Equal || operation == BinaryOperation::NotEqual;
    std::optional<int> order;
    if (isNumericCode(leftCode) && isNumericCode(rightCode)) {
        order = numericOrder(left, right);
    } else if (isTextCode(leftCode) && isTextCode(rightCode)) {
        // Any wide part makes both sides compare as 16-bit code units; otherwise both compare as
        // byte strings, in lexicographic order either way.
        if (isWideTextCode(leftCode) || isWideTextCode(rightCode))
            order = orderOf(wideText(left), wideText(right));
        else
            order = orderOf(narrowText(left), narrowText(right));
    } else if (areSameSets(left, right)) {
        return setComparison(operation, left, right, types);
    } else if (leftCode == tcEnum && &left.type() == &right.type() && equality) {
        order = orderOf(left.integer(), right.integer());
    } else {
        return ErrorKind::TypeMismatch;
    }
    return booleanOf(holds(operation, order), types);
}

Folded membership(const ConstantValue& element, const ConstantValue& set, const FoldTypes& types) {
    // The right operand must be a set type; the element must be ordinal.
    const SetType* setType = set.type().as<SetType>();
    if (!setType || !isOrdinalCode(element.code())) return ErrorKind::TypeMismatch;
    const std::int64_t bit = element.integer();
    // An element outside the set's range, or beyond its stored bytes, gives False rather than an
    // error: element 300 in a 256-bit set is not a member.
    if (bit < 0 || bit >= std::int64_t{setType->bitCount()} ||
        std::size_t(bit / 8) >= set.bytes().size())
        return booleanOf(false, types);
    const auto byte = static_cast<unsigned char>(set.bytes()[std::size_t(bit / 8)]);
    // Bit n lies in byte n / 8 at position n % 8: element 10 is bit 2 of byte 1.
    return booleanOf(((byte >> (bit % 8)) & 1) != 0, types);
}

}  // namespace

Folded foldBinary(BinaryOperation operation, const ConstantValue& left, const ConstantValue& right,
                  const FoldTypes& types) {
    // Comparisons are handled first and always give a Boolean or an error.
    if (isComparison(operation)) return comparison(operation, left, right, types);
    switch (operation) {
        case BinaryOperation::In:
            return membership(left, right, types);
        case BinaryOperation::As:
        case BinaryOperation::Is:
            // Type casts and class tests have no constant result.
            return ErrorKind::TypeMismatch;
        default:
            return arithmetic(operation, left, right, types);
    }
}

Folded foldNot(const ConstantValue& operand, const FoldTypes& types) {
    // The complement is taken on all 64 bits and stored in the operand's own type.
    if (isIntegerCode(operand.code()))
        return ConstantValue::ofInteger(operand.type(), ~operand.integer());
    // Boolean not maps 0 to 1 and any nonzero value to 0.
    if (&operand.type() == types.boolean)
        return ConstantValue::ofInteger(operand.type(), operand.integer() == 0);
    return ErrorKind::TypeMismatch;
}

Folded foldNegate(const ConstantValue& operand) {
    const std::uint8_t code = operand.code();
    if (isIntegerCode(code) || code == tcCurrency) {
        // Negating through uint64 wraps instead of overflowing, so the most negative Int64 stays
        // unchanged; currency counts negate in the same way.
        const std::uint64_t negated = 0 - static_cast<std::uint64_t>(operand.integer());
        return ConstantValue::ofInteger(operand.type(), static_cast<std::int64_t>(negated));
    }
    // Reals flip their sign, so 0.0 becomes -0.0.
    if (isFloatCode(code)) return ConstantValue::ofReal(operand.type(), -operand.real());
    return ErrorKind::TypeMismatch;
}

Folded foldConversion(const ConstantValue& operand, Type& target) {
    // Only integers, Char and WideChar convert; enumerations, reals and text are refused.
    const auto isConvertible = [](std::uint8_t code) {
        return isIntegerCode(code) || code == tcChar || code == tcWideChar;
    };
    if (!isConvertible(operand.code()) || !isConvertible(target.code()))
        return ErrorKind::TypeMismatch;
    return ConstantValue::ofInteger(target, operand.integer());
}

}  // namespace tarn::script::compiler
