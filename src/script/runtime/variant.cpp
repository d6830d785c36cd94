/*
 * Implements Variant, a tagged value whose `type_` says which member of `payload_` is live:
 * strings, wide strings, interface references and an owned heap Array need construction and
 * destruction, and every other type is raw bits. copyPayload, movePayload and destroyPayload
 * switch on the tag to keep that member's lifetime right, and the constructors and assignments are
 * built from them. Conversions share three back ends, integerValue, realValue and textValue, each
 * given the target type so that a failure names it. binary, negate and compare check for Null
 * first, then sort operands into classes that choose the arithmetic, following the rules listed
 * below the includes.
 */
#include "script/runtime/variant.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "script/runtime/host_exception.h"
#include "script/runtime/number_text.h"
#include "script/runtime/text_conversion.h"

// How operand types combine, where the variant model leaves the choice to us:
// - Null in any operand of an operation gives Null; in a comparison it equals only Null.
// - Empty counts as 0, and as "" next to a string in a concatenation or comparison.
// - Booleans count as -1 and 0 in arithmetic; only two booleans give a boolean (and, or, xor).
// - A string next to a number is read as a Double ("2" + 3 = 5.0); one that holds no number
//   raises the conversion error. Two strings concatenate under Add and compare ordinally.
// - Integers compute in 64 bits, wrapping, and give Integer when the result fits 32 bits.
// - Currency with integers or currency gives Currency; any real operand gives Double, except that
//   a Date plus or minus a number stays a Date. Divide always gives Double.
// - Operands that hold no number (Dispatch, Unknown, Error, arrays) raise "Invalid variant
//   operation".
namespace tarn::script::runtime {

// The elements of an array variant, reached through `payload_.array` and owned by that variant
// alone. Index `lowBound` maps to elements[0], and copying the variant copies the whole Array.
struct Variant::Array {
    std::int32_t lowBound = 0;
    std::vector<Variant> elements;
};

namespace {

// A Currency holds a count of 1/10000 units, so 1.5 is stored as 15000.
constexpr std::int64_t kCurrencyScale = 10000;
// 2^63, exact as a long double: the 64-bit range is [-kTwoToThe63, kTwoToThe63), with the upper
// end excluded because 2^63 does not fit.
constexpr long double kTwoToThe63 = 9223372036854775808.0L;

[[noreturn]] void throwConversionError(VarType from, VarType to) {
    throw HostException("Could not convert variant of type (" + varTypeName(from) +
                        ") into type (" + varTypeName(to) + ")");
}

// Overflow raises MathException, not the HostException of a failed conversion, so callers can tell
// the two apart.
[[noreturn]] void throwOverflow(VarType from, VarType to) {
    throw MathException("Overflow while converting variant of type (" + varTypeName(from) +
                        ") into type (" + varTypeName(to) + ")");
}

[[noreturn]] void throwInvalidOperation() {
    throw HostException("Invalid variant operation");
}

// Only the seven fixed-width integer tags; Boolean, Currency and Empty are not listed and are
// handled separately by the callers.
bool isIntegerType(VarType type) {
    switch (type) {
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

bool isStringType(VarType type) {
    return type == varString || type == varOleStr;
}

// Both tags keep an InterfaceRef in `payload_.object`, which copy, move and destroy treat alike.
bool isObjectType(VarType type) {
    return type == varDispatch || type == varUnknown;
}

// "True" or "False" in any letter case, nothing around them.
bool parseBoolean(std::string_view text, bool& value) {
    // OR-ing 0x20 folds an ASCII capital to its small letter, and the words are given in small
    // letters, so "TRUE" and "tRuE" both match.
    const auto sameLetters = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (sameLetters("true")) {
        value = true;
        return true;
    }
    if (sameLetters("false")) {
        value = false;
        return true;
    }
    return false;
}

// The classic Round: to the nearest integer, ties to the even one.
long double roundHalfEven(long double value) {
    // Traced: 2.5 gives whole 2 and rest 0.5 with an even whole, so 2; 3.5 gives 4; -3.5 has whole
    // -3, fmod -1, so -3 - 1 = -4. The exact difference means a rest of exactly 0.5 is recognised.
    const long double whole = std::trunc(value);
    const long double rest = std::fabs(value - whole);  // exact
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        return whole + (value < 0 ? -1 : 1);
    return whole;
}

// None for NaN, infinities and values beyond the 64-bit range.
std::optional<std::int64_t> roundedInt64(long double value) {
    const long double rounded = roundHalfEven(value);
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected along with infinities and out-of-range values.
    if (!(rounded >= -kTwoToThe63 && rounded < kTwoToThe63)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::int64_t roundToInt64(long double value, VarType from, VarType to) {
    const auto rounded = roundedInt64(value);
    if (!rounded) throwOverflow(from, to);
    return *rounded;
}

// Rounds a count to whole units, ties to even. 25000 (2.5) gives quotient 2, twiceRest 10000, 2 is
// even, so 2; 35000 gives 4; -35000 gives quotient -3 and remainder -5000, so -4. The quotient is
// already in range, so stepping it by one never overflows.
std::int64_t currencyToInt64(std::int64_t count) {
    std::int64_t quotient = count / kCurrencyScale;
    const std::int64_t remainder = count % kCurrencyScale;  // the sign of count
    const std::int64_t twiceRest = 2 * (remainder < 0 ? -remainder : remainder);
    if (twiceRest > kCurrencyScale || (twiceRest == kCurrencyScale && quotient % 2 != 0))
        quotient += count < 0 ? -1 : 1;
    return quotient;
}

// Number text first, then "True" as -1 and "False" as 0, otherwise the conversion error. Real is
// double or long double, so a Double is parsed straight into its own precision.
template <typename Real>
Real textToReal(std::string_view text, VarType from, VarType to) {
    Real value = 0;
    bool flag = false;
    if (parseFloat(text, value)) return value;
    if (parseBoolean(text, flag)) return flag ? -1 : 0;
    throwConversionError(from, to);
}

// The narrowest result type: 2147483647 stays Integer, 2147483648 becomes Int64.
Variant integerResult(std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
        return Variant::fromInteger(static_cast<std::int32_t>(value));
    return Variant::fromInt64(value);
}

// Two's complement arithmetic without signed overflow.
std::int64_t wrap(std::uint64_t bits) {
    return static_cast<std::int64_t>(bits);
}
std::uint64_t bitsOf(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
}

// Unordered comes only when no comparison holds, which for floating types means NaN. The text
// comparisons also use this with a compare() result against 0.
template <typename T>
VariantOrder order(T left, T right) {
    if (left < right) return VariantOrder::Less;
    if (right < left) return VariantOrder::Greater;
    if (left == right) return VariantOrder::Equal;
    return VariantOrder::Unordered;  // NaN
}

// For swapped operands: Less and Greater trade places, while Equal and Unordered stay as they are.
VariantOrder reversed(VariantOrder value) {
    if (value == VariantOrder::Less) return VariantOrder::Greater;
    if (value == VariantOrder::Greater) return VariantOrder::Less;
    return value;
}

// Exact: the count is split into whole units and a non-negative rest of 1/10000s.
VariantOrder compareCurrencyWithInteger(std::int64_t count, std::int64_t value) {
    std::int64_t units = count / kCurrencyScale;
    std::int64_t rest = count % kCurrencyScale;
    if (rest < 0) {
        rest += kCurrencyScale;
        --units;
    }
    if (units != value) return order(units, value);
    return rest == 0 ? VariantOrder::Equal : VariantOrder::Greater;
}

// The class of an operand chooses which arithmetic or comparison applies.
enum class Operand { Integer, Currency, Real, Date };

// Empty and Boolean count as integers, and strings as reals because they are read as Doubles. Null
// never reaches this point from binary, compare, negate or bitwiseNot; any tag not listed here and
// not an integer raises "Invalid variant operation".
Operand operandClass(const Variant& value) {
    switch (value.type()) {
        case varEmpty:
        case varBoolean:
            return Operand::Integer;
        case varCurrency:
            return Operand::Currency;
        case varSingle:
        case varDouble:
        case varString:
        case varOleStr:
            return Operand::Real;
        case varDate:
            return Operand::Date;
        default:
            if (isIntegerType(value.type())) return Operand::Integer;
            throwInvalidOperation();
    }
}

// Raises "Invalid variant operation" for an operand that holds no number.
void requireNumeric(const Variant& value) {
    operandClass(value);
}

// Strings, or a string and Empty: text operands of a concatenation or comparison.
bool areTexts(const Variant& left, const Variant& right) {
    const auto textOrEmpty = [](VarType type) { return isStringType(type) || type == varEmpty; };
    return textOrEmpty(left.type()) && textOrEmpty(right.type()) &&
           (isStringType(left.type()) || isStringType(right.type()));
}

// A wide string on either side makes the whole result wide; otherwise narrow String text is used.
bool isWideText(const Variant& left, const Variant& right) {
    return left.type() == varOleStr || right.type() == varOleStr;
}

// The other operand is converted to the same kind of text, and Empty converts to "", so "a" +
// Empty is "a".
Variant concatenate(const Variant& left, const Variant& right) {
    if (isWideText(left, right)) {
        WideString text = left.toWideString();
        text.append(right.toWideString());
        return Variant::fromOleStr(std::move(text));
    }
    ScriptString text = left.toScriptString();
    text.append(right.toScriptString());
    return Variant::fromString(std::move(text));
}

// A result that became NaN or infinite from ordinary operands is the fault the FPU reports.
double checkedReal(double result, double left, double right) {
    if (std::isnan(result) && !std::isnan(left) && !std::isnan(right)) throw MathException();
    if (std::isinf(result) && std::isfinite(left) && std::isfinite(right))
        throw MathException("Floating point overflow");
    return result;
}

// Only Add, Subtract and Multiply come here, and the default branch is Multiply. For dates: Date +
// number or number + Date gives a Date, Date - number gives a Date, and Date - Date or number -
// Date gives a Double.
Variant realArithmetic(VariantOperator op, const Variant& left, Operand leftClass,
                       const Variant& right, Operand rightClass) {
    const double a = left.toDouble();
    const double b = right.toDouble();
    double result = 0;
    switch (op) {
        case VariantOperator::Add:
            result = a + b;
            break;
        case VariantOperator::Subtract:
            result = a - b;
            break;
        default:
            result = a * b;
            break;
    }
    result = checkedReal(result, a, b);
    // A date moved by a number stays a date; the distance between two dates is a number.
    const bool leftDate = leftClass == Operand::Date;
    const bool rightDate = rightClass == Operand::Date;
    const bool isDate = (op == VariantOperator::Add && leftDate != rightDate) ||
                        (op == VariantOperator::Subtract && leftDate && !rightDate);
    return isDate ? Variant::fromDate(result) : Variant::fromDouble(result);
}

// Computed in extended precision and rounded to the nearest count, as the currency type does;
// a result beyond the count's range is an invalid floating-point operation.
Variant currencyArithmetic(VariantOperator op, const Variant& left, Operand leftClass,
                           const Variant& right, Operand rightClass) {
    // For Multiply a Currency counts as its raw count and an integer as its whole value: 1.5
    // (15000) * 3 = 45000, which is 4.5; 1.5 * 2.0 as two Currencies gives 15000 * 20000 / 10000 =
    // 30000. For Add and Subtract both sides become counts, so an integer 2 becomes 20000.
    long double result = 0;
    if (op == VariantOperator::Multiply) {
        const long double a = leftClass == Operand::Currency ? left.toCurrency() : left.toInt64();
        const long double b =
            rightClass == Operand::Currency ? right.toCurrency() : right.toInt64();
        const bool bothCurrency = leftClass == Operand::Currency && rightClass == Operand::Currency;
        result = bothCurrency ? a * b / kCurrencyScale : a * b;
    } else {
        const long double a = left.toCurrency();
        const long double b = right.toCurrency();
        result = op == VariantOperator::Add ? a + b : a - b;
    }
    // roundedInt64 rounds ties to even and rejects NaN and out-of-range counts.
    const auto count = roundedInt64(result);
    if (!count) throw MathException();
    return Variant::fromCurrency(*count);
}

// Computed in 64 bits and narrowed by integerResult: Integer 2147483647 + 1 becomes Int64
// 2147483648, while INT64_MAX + 1 wraps to INT64_MIN.
Variant integerArithmetic(VariantOperator op, std::int64_t a, std::int64_t b) {
    switch (op) {
        case VariantOperator::Add:
            return integerResult(wrap(bitsOf(a) + bitsOf(b)));
        case VariantOperator::Subtract:
            return integerResult(wrap(bitsOf(a) - bitsOf(b)));
        default:
            return integerResult(wrap(bitsOf(a) * bitsOf(b)));
    }
}

// Precedence goes Real or Date first, then Currency, then Integer. So "2" + 3 reaches the real
// path and gives 5.0, and Currency + Integer gives Currency.
Variant arithmetic(VariantOperator op, const Variant& left, const Variant& right) {
    const Operand leftClass = operandClass(left);
    const Operand rightClass = operandClass(right);
    const auto either = [&](Operand kind) { return leftClass == kind || rightClass == kind; };
    if (either(Operand::Real) || either(Operand::Date))
        return realArithmetic(op, left, leftClass, right, rightClass);
    if (either(Operand::Currency))
        return currencyArithmetic(op, left, leftClass, right, rightClass);
    return integerArithmetic(op, left.toInt64(), right.toInt64());
}

// The result is always a Double, so 6 / 3 is 2.0. A zero divisor, including Empty, False or -0.0,
// raises DivideByZeroException before any NaN or infinity can form.
Variant divide(const Variant& left, const Variant& right) {
    requireNumeric(left);
    requireNumeric(right);
    const double a = left.toDouble();
    const double b = right.toDouble();
    if (b == 0) throw DivideByZeroException();
    return Variant::fromDouble(checkedReal(a / b, a, b));
}

// Operands are first rounded to 64-bit integers, half to even, so 7.5 div 2 is 8 div 2 = 4. C++
// division truncates, so -7 div 2 is -3 and -7 mod 2 is -1, which takes the sign of the dividend.
Variant integerDivision(VariantOperator op, const Variant& left, const Variant& right) {
    requireNumeric(left);
    requireNumeric(right);
    const std::int64_t a = left.toInt64();
    const std::int64_t b = right.toInt64();
    if (b == 0) throw DivideByZeroException();
    // MIN div -1 wraps to MIN, and MIN mod -1 is 0, instead of trapping.
    if (b == -1) return integerResult(op == VariantOperator::IntDivide ? wrap(0 - bitsOf(a)) : 0);
    return integerResult(op == VariantOperator::IntDivide ? a / b : a % b);
}

// A value within 32 bits shifts as a 32-bit integer, count masked to 31; an Int64 or a larger
// value shifts in 64 bits, count masked to 63. Shifting right brings in zeros.
Variant shift(VariantOperator op, const Variant& left, const Variant& right) {
    requireNumeric(left);
    requireNumeric(right);
    const std::int64_t value = left.toInt64();
    const std::uint64_t count = bitsOf(right.toInt64());
    const bool wide = left.type() == varInt64 || value < std::numeric_limits<std::int32_t>::min() ||
                      value > std::numeric_limits<std::int32_t>::max();
    const bool toLeft = op == VariantOperator::ShiftLeft;
    if (wide) {
        const unsigned places = count & 63;
        return integerResult(wrap(toLeft ? bitsOf(value) << places : bitsOf(value) >> places));
    }
    const unsigned places = count & 31;
    const auto bits = static_cast<std::uint32_t>(value);
    return Variant::fromInteger(
        static_cast<std::int32_t>(toLeft ? bits << places : bits >> places));
}

// Only two Booleans give a Boolean, and Xor is their inequality. In any other mix True counts as
// -1, so True and 6 gives -1 & 6 = 6 as an Integer.
Variant bitwise(VariantOperator op, const Variant& left, const Variant& right) {
    requireNumeric(left);
    requireNumeric(right);
    if (left.type() == varBoolean && right.type() == varBoolean) {
        const bool a = left.toBoolean();
        const bool b = right.toBoolean();
        if (op == VariantOperator::And) return Variant::fromBoolean(a && b);
        if (op == VariantOperator::Or) return Variant::fromBoolean(a || b);
        return Variant::fromBoolean(a != b);
    }
    const std::int64_t a = left.toInt64();
    const std::int64_t b = right.toInt64();
    if (op == VariantOperator::And) return integerResult(a & b);
    if (op == VariantOperator::Or) return integerResult(a | b);
    return integerResult(a ^ b);
}

// The sign of compare() against 0 becomes Less, Equal or Greater, so "10" is Less than "9".
VariantOrder compareTexts(const Variant& left, const Variant& right) {
    if (isWideText(left, right)) {
        const WideString a = left.toWideString();
        const WideString b = right.toWideString();
        return order(a.view().compare(b.view()), 0);
    }
    const ScriptString a = left.toScriptString();
    const ScriptString b = right.toScriptString();
    // char_traits<char> compares as unsigned bytes.
    return order(a.view().compare(b.view()), 0);
}

// Two objects are equal when they are the same one; Empty stands for no object.
VariantOrder compareObjects(const Variant& left, const Variant& right) {
    const auto objectOrEmpty = [](VarType type) { return isObjectType(type) || type == varEmpty; };
    if (!objectOrEmpty(left.type()) || !objectOrEmpty(right.type())) throwInvalidOperation();
    return left.toInterface() == right.toInterface() ? VariantOrder::Equal
                                                     : VariantOrder::Unordered;
}

// Integers exactly; the others at the precision of a Double, which is what they hold.
long double comparableReal(const Variant& value, Operand kind) {
    if (kind == Operand::Integer) return static_cast<long double>(value.toInt64());
    return value.toDouble();
}

}  // namespace

// Array tags are named recursively as "Array " plus the element type's name. A tag in neither the
// list nor the array case becomes "$" and four hex digits: shifts 12, 8, 4 and 0 take its low 16
// bits, with leading zeros kept.
std::string varTypeName(VarType type) {
    if (type & varArray) return "Array " + varTypeName(static_cast<VarType>(type & ~varArray));
    switch (type) {
#define TARN_VARIANT_TYPE_NAME(name, value, text) \
    case value:                                   \
        return text;
        // The X-macro expands into one case returning the listed text for each known type.
        TARN_VARIANT_TYPES(TARN_VARIANT_TYPE_NAME)
#undef TARN_VARIANT_TYPE_NAME
    }
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string name = "$";
    for (int shift = 12; shift >= 0; shift -= 4)
        name += kHexDigits[(type >> shift) & 0xF];
    return name;
}

// payload_ is value-initialised first, so copyPayload constructs into storage that holds no live
// member.
Variant::Variant(const Variant& other) : payload_() {
    copyPayload(other);
}

Variant::Variant(Variant&& other) noexcept : payload_() {
    movePayload(other);
}

Variant& Variant::operator=(const Variant& other) {
    // Copied first: the source may be an element of the array this variant holds.
    Variant copy(other);
    // movePayload constructs in place without destroying anything, so the old payload must be
    // released first. Copying before that also makes self-assignment keep the value.
    destroyPayload();
    movePayload(copy);
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    // Moved into a local first: a self-move, or a source inside this variant's own array, still
    // leaves a valid value after destroyPayload runs.
    Variant taken(std::move(other));
    destroyPayload();
    movePayload(taken);
    return *this;
}

// Precondition: no live member in this payload, since each branch placement-constructs. An array
// gets a new Array with copied elements, so two variants never share one.
void Variant::copyPayload(const Variant& other) {
    switch (other.type_) {
        case varString:
            new (&payload_.string) ScriptString(other.payload_.string);
            break;
        case varOleStr:
            new (&payload_.wide) WideString(other.payload_.wide);
            break;
        case varDispatch:
        case varUnknown:
            new (&payload_.object) InterfaceRef(other.payload_.object);
            break;
        case varArray | varVariant:
            payload_.array = new Array(*other.payload_.array);
            break;
        default:
            payload_.bits = other.payload_.bits;
            break;
    }
    type_ = other.type_;
}

// The source is left Empty with zero bits. Because the array pointer passes over without a copy,
// clearing the source's tag keeps its later destruction from deleting that Array.
void Variant::movePayload(Variant& other) noexcept {
    switch (other.type_) {
        case varString:
            new (&payload_.string) ScriptString(std::move(other.payload_.string));
            std::destroy_at(&other.payload_.string);
            break;
        case varOleStr:
            new (&payload_.wide) WideString(std::move(other.payload_.wide));
            std::destroy_at(&other.payload_.wide);
            break;
        case varDispatch:
        case varUnknown:
            new (&payload_.object) InterfaceRef(std::move(other.payload_.object));
            std::destroy_at(&other.payload_.object);
            break;
        case varArray | varVariant:
            payload_.array = other.payload_.array;
            break;
        default:
            payload_.bits = other.payload_.bits;
            break;
    }
    type_ = other.type_;
    other.type_ = varEmpty;
    other.payload_.bits = 0;
}

// Ends the lifetime of the member the tag names and deletes an owned Array, which destroys its
// elements in turn. The reset to Empty makes a second call do nothing.
void Variant::destroyPayload() noexcept {
    switch (type_) {
        case varString:
            std::destroy_at(&payload_.string);
            break;
        case varOleStr:
            std::destroy_at(&payload_.wide);
            break;
        case varDispatch:
        case varUnknown:
            std::destroy_at(&payload_.object);
            break;
        case varArray | varVariant:
            delete payload_.array;
            break;
        default:
            break;
    }
    type_ = varEmpty;
    payload_.bits = 0;
}

// memcpy writes only `sizeof value` bytes into `payload_.bits` and avoids reading a union member
// of another type; scalar() reads the same bytes back and must use the same Scalar.
template <typename Scalar>
Variant Variant::fromScalar(VarType type, Scalar value) {
    Variant variant(type);
    std::memcpy(&variant.payload_.bits, &value, sizeof value);
    return variant;
}

template <typename Scalar>
Scalar Variant::scalar() const {
    Scalar value;
    std::memcpy(&value, &payload_.bits, sizeof value);
    return value;
}

Variant Variant::null() {
    return Variant(varNull);
}
Variant Variant::fromSmallint(std::int16_t value) {
    return fromScalar(varSmallint, value);
}
Variant Variant::fromInteger(std::int32_t value) {
    return fromScalar(varInteger, value);
}
Variant Variant::fromSingle(float value) {
    return fromScalar(varSingle, value);
}
Variant Variant::fromDouble(double value) {
    return fromScalar(varDouble, value);
}
Variant Variant::fromCurrency(std::int64_t count) {
    return fromScalar(varCurrency, count);
}
Variant Variant::fromDate(double days) {
    return fromScalar(varDate, days);
}
Variant Variant::fromError(std::int32_t code) {
    return fromScalar(varError, code);
}
Variant Variant::fromBoolean(bool value) {
    return fromScalar(varBoolean, value);
}
Variant Variant::fromShortInt(std::int8_t value) {
    return fromScalar(varShortInt, value);
}
Variant Variant::fromByte(std::uint8_t value) {
    return fromScalar(varByte, value);
}
Variant Variant::fromWord(std::uint16_t value) {
    return fromScalar(varWord, value);
}
Variant Variant::fromLongWord(std::uint32_t value) {
    return fromScalar(varLongWord, value);
}
Variant Variant::fromInt64(std::int64_t value) {
    return fromScalar(varInt64, value);
}

Variant Variant::fromOleStr(WideString text) {
    Variant variant(varOleStr);
    new (&variant.payload_.wide) WideString(std::move(text));
    return variant;
}

Variant Variant::fromString(ScriptString text) {
    Variant variant(varString);
    new (&variant.payload_.string) ScriptString(std::move(text));
    return variant;
}

Variant Variant::fromDispatch(InterfaceRef object) {
    Variant variant(varDispatch);
    new (&variant.payload_.object) InterfaceRef(std::move(object));
    return variant;
}

Variant Variant::fromUnknown(InterfaceRef object) {
    Variant variant(varUnknown);
    new (&variant.payload_.object) InterfaceRef(std::move(object));
    return variant;
}

// The bounds [lowBound, lowBound + size - 1] must fit 32 bits and are computed in 64 bits so that
// the check cannot overflow. Two elements from INT32_MAX give a high bound of 2^31 and throw, as
// does an empty array at INT32_MIN; an empty array at 0 has high bound -1 and passes.
Variant Variant::fromArray(std::vector<Variant> elements, std::int32_t lowBound) {
    const auto highBound =
        static_cast<std::int64_t>(lowBound) + static_cast<std::int64_t>(elements.size()) - 1;
    if (elements.size() > std::numeric_limits<std::int32_t>::max() ||
        highBound < std::numeric_limits<std::int32_t>::min() ||
        highBound > std::numeric_limits<std::int32_t>::max())
        throw HostException("Error creating variant or safe array");
    Variant variant;
    variant.payload_.array = new Array{lowBound, std::move(elements)};
    // The array-of-Variant tag is the one case that copy, move and destroy handle as an owned
    // Array.
    variant.type_ = varArray | varVariant;
    return variant;
}

// Only an Error variant has a code: no other type converts to one.
std::int32_t Variant::errorCode() const {
    if (type_ != varError) throwConversionError(type_, varError);
    return scalar<std::int32_t>();
}

// The common integer conversion, with `target` used only to name the type in errors. Reals round
// half to even, so 2.5 gives 2 and 3.5 gives 4; Currency rounds the same way through
// currencyToInt64.
std::int64_t Variant::integerValue(VarType target) const {
    switch (type_) {
        case varEmpty:
            return 0;
        case varSmallint:
            return scalar<std::int16_t>();
        case varInteger:
            return scalar<std::int32_t>();
        case varShortInt:
            return scalar<std::int8_t>();
        case varByte:
            return scalar<std::uint8_t>();
        case varWord:
            return scalar<std::uint16_t>();
        case varLongWord:
            return scalar<std::uint32_t>();
        case varInt64:
            return scalar<std::int64_t>();
        case varBoolean:
            return scalar<bool>() ? -1 : 0;
        case varSingle:
            return roundToInt64(scalar<float>(), type_, target);
        case varDouble:
        case varDate:
            return roundToInt64(scalar<double>(), type_, target);
        case varCurrency:
            return currencyToInt64(scalar<std::int64_t>());
        // Strings: "12" gives 12, "2.5" rounds to 2, "true" gives -1, and text that holds no
        // number raises the conversion error naming the target.
        case varString:
        case varOleStr: {
            // Integer text first, so that 64-bit values keep every digit.
            const std::string text = textValue(target);
            std::int64_t value = 0;
            long double real = 0;
            bool flag = false;
            if (parseInteger(text, value)) return value;
            if (parseFloat(text, real)) return roundToInt64(real, type_, target);
            if (parseBoolean(text, flag)) return flag ? -1 : 0;
            throwConversionError(type_, target);
        }
        default:
            throwConversionError(type_, target);
    }
}

// Currency is its count over 10000, so 15000 gives 1.5. Every other type goes through
// integerValue, so Empty gives 0, True gives -1, and Null or objects raise the conversion error.
long double Variant::realValue(VarType target) const {
    switch (type_) {
        case varSingle:
            return scalar<float>();
        case varDouble:
        case varDate:
            return scalar<double>();
        case varCurrency:
            return static_cast<long double>(scalar<std::int64_t>()) / kCurrencyScale;
        case varString:
        case varOleStr:
            return textToReal<long double>(textValue(target), type_, target);
        default:
            return static_cast<long double>(integerValue(target));
    }
}

// Integer types print their exact value through std::to_string. A Date that formatDateTime cannot
// render raises the conversion error, and tags not handled here do too.
std::string Variant::textValue(VarType target) const {
    switch (type_) {
        case varEmpty:
            return {};
        case varBoolean:
            return scalar<bool>() ? "True" : "False";
        case varSingle:
            // Widened first: a Single prints with the digits its binary value has.
            return formatFloat(scalar<float>());
        case varDouble:
            return formatFloat(scalar<double>());
        case varCurrency:
            return formatCurrency(scalar<std::int64_t>());
        case varDate:
            if (auto text = formatDateTime(scalar<double>())) return *text;
            throwConversionError(type_, target);
        case varString:
            return std::string(payload_.string.view());
        case varOleStr:
            return std::string(narrow(payload_.wide.view()).view());
        default:
            if (isIntegerType(type_)) return std::to_string(integerValue(target));
            throwConversionError(type_, target);
    }
}

// Range checked after rounding: 2147483647.4 gives 2147483647, while 3e9 raises the overflow
// MathException.
std::int32_t Variant::toInteger() const {
    const std::int64_t value = integerValue(varInteger);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throwOverflow(type_, varInteger);
    return static_cast<std::int32_t>(value);
}

std::int64_t Variant::toInt64() const {
    return integerValue(varInt64);
}

double Variant::toDouble() const {
    // Text is read straight to a Double: going through Extended could round twice.
    if (isStringType(type_)) return textToReal<double>(textValue(varDouble), type_, varDouble);
    return static_cast<double>(realValue(varDouble));
}

// There is no Extended variant type; failures name Double, the widest real variants hold.
long double Variant::toExtended() const {
    return realValue(varDouble);
}

// Reals are scaled, then rounded half to even, so 1.23456 gives 12345.6 and a count of 12346.
// Integers are multiplied exactly after a bound check against INT64_MAX / 10000, and larger values
// raise overflow.
std::int64_t Variant::toCurrency() const {
    switch (type_) {
        case varCurrency:
            return scalar<std::int64_t>();
        case varSingle:
        case varDouble:
        case varDate:
        case varString:
        case varOleStr:
            return roundToInt64(realValue(varCurrency) * kCurrencyScale, type_, varCurrency);
        default: {
            const std::int64_t value = integerValue(varCurrency);
            if (value > std::numeric_limits<std::int64_t>::max() / kCurrencyScale ||
                value < std::numeric_limits<std::int64_t>::min() / kCurrencyScale)
                throwOverflow(type_, varCurrency);
            return value * kCurrencyScale;
        }
    }
}

// Anything non-zero is true. Strings try the word first and then a number, so "FALSE" and "0" are
// false and "2.5" is true.
bool Variant::toBoolean() const {
    switch (type_) {
        case varBoolean:
            return scalar<bool>();
        case varCurrency:
            return scalar<std::int64_t>() != 0;
        case varSingle:
        case varDouble:
        case varDate:
            return realValue(varBoolean) != 0;
        case varString:
        case varOleStr: {
            const std::string text = textValue(varBoolean);
            bool flag = false;
            long double number = 0;
            if (parseBoolean(text, flag)) return flag;
            if (parseFloat(text, number)) return number != 0;
            throwConversionError(type_, varBoolean);
        }
        default:
            return integerValue(varBoolean) != 0;
    }
}

// Strings must hold date-time text for parseDateTime; every other type counts as a day number
// through realValue.
double Variant::toDate() const {
    if (isStringType(type_)) {
        double days = 0;
        if (!parseDateTime(textValue(varDate), days)) throwConversionError(type_, varDate);
        return days;
    }
    return static_cast<double>(realValue(varDate));
}

// A String returns its own text; any other type goes through textValue, so Empty becomes "".
ScriptString Variant::toScriptString() const {
    if (type_ == varString) return payload_.string;
    return ScriptString(std::string_view(textValue(varString)));
}

WideString Variant::toWideString() const {
    if (type_ == varOleStr) return payload_.wide;
    return widen(textValue(varOleStr));
}

// Empty stands for no object and gives an empty reference; any other non-object type raises the
// conversion error.
InterfaceRef Variant::toInterface() const {
    if (isObjectType(type_)) return payload_.object;
    if (type_ == varEmpty) return {};
    throwConversionError(type_, varUnknown);
}

// The Null check comes before everything else, so Null / 0 gives Null with no division error and
// Null + "a" gives Null. Add concatenates only when areTexts holds.
Variant Variant::binary(VariantOperator op, const Variant& left, const Variant& right) {
    if (left.isNull() || right.isNull()) return null();
    switch (op) {
        case VariantOperator::Add:
            if (areTexts(left, right)) return concatenate(left, right);
            return arithmetic(op, left, right);
        case VariantOperator::Subtract:
        case VariantOperator::Multiply:
            return arithmetic(op, left, right);
        case VariantOperator::Divide:
            return divide(left, right);
        case VariantOperator::IntDivide:
        case VariantOperator::Modulo:
            return integerDivision(op, left, right);
        case VariantOperator::ShiftLeft:
        case VariantOperator::ShiftRight:
            return shift(op, left, right);
        case VariantOperator::And:
        case VariantOperator::Or:
        case VariantOperator::Xor:
            return bitwise(op, left, right);
    }
    // Reached only by an operator value outside the listed enumerators.
    throwInvalidOperation();
}

// Single, Double and Date keep their type. Currency negates its count, and the most negative count
// has no opposite, so it raises MathException. Strings become a negated Double. Integers negate in
// 64 bits: Integer -2147483648 becomes Int64 2147483648, True (-1) becomes Integer 1 and Empty
// becomes 0.
Variant Variant::negate() const {
    switch (type_) {
        case varNull:
            return null();
        case varSingle:
            return fromSingle(-scalar<float>());
        case varDouble:
            return fromDouble(-scalar<double>());
        case varDate:
            return fromDate(-scalar<double>());
        case varCurrency: {
            const auto count = scalar<std::int64_t>();
            if (count == std::numeric_limits<std::int64_t>::min()) throw MathException();
            return fromCurrency(-count);
        }
        case varString:
        case varOleStr:
            return fromDouble(-toDouble());
        default:
            requireNumeric(*this);
            return integerResult(wrap(0 - bitsOf(toInt64())));
    }
}

// A Boolean flips; any other type gets the bitwise complement, so not 0 is -1.
Variant Variant::logicalNot() const {
    if (type_ == varBoolean) return fromBoolean(!scalar<bool>());
    return bitwiseNot();
}

// ~ on a 64-bit value cannot overflow: ~5 is -6, which integerResult gives as an Integer.
Variant Variant::bitwiseNot() const {
    if (isNull()) return null();
    requireNumeric(*this);
    return integerResult(~toInt64());
}

// Checks run in this order: Null, objects, texts, then numeric classes. So "10" against 9 reads
// the string as 10.0 and gives Greater, while "10" against "9" compares as text and gives Less.
VariantOrder Variant::compare(const Variant& left, const Variant& right) {
    if (left.isNull() || right.isNull())
        return left.isNull() && right.isNull() ? VariantOrder::Equal : VariantOrder::Unordered;
    if (isObjectType(left.type()) || isObjectType(right.type())) return compareObjects(left, right);
    if (areTexts(left, right)) return compareTexts(left, right);
    const Operand leftClass = operandClass(left);
    const Operand rightClass = operandClass(right);
    // Integer and Currency pairs compare exactly on 64-bit values or counts, never through a
    // Double.
    if (leftClass == Operand::Integer && rightClass == Operand::Integer)
        return order(left.toInt64(), right.toInt64());
    if (leftClass == Operand::Currency && rightClass == Operand::Currency)
        return order(left.toCurrency(), right.toCurrency());
    if (leftClass == Operand::Currency && rightClass == Operand::Integer)
        return compareCurrencyWithInteger(left.toCurrency(), right.toInt64());
    if (leftClass == Operand::Integer && rightClass == Operand::Currency)
        return reversed(compareCurrencyWithInteger(right.toCurrency(), left.toInt64()));
    // At least one side is Real or Date here, so NaN can give Unordered.
    return order(comparableReal(left, leftClass), comparableReal(right, rightClass));
}

// Raises "Variant is not an array" whenever isArray() is false.
const Variant::Array& Variant::arrayData() const {
    if (!isArray()) throw HostException("Variant is not an array");
    return *payload_.array;
}

std::int32_t Variant::arrayLowBound() const {
    return arrayData().lowBound;
}

// Cannot overflow, because fromArray only builds bounds that fit 32 bits: low 1 with 3 elements
// gives 3, and an empty array at 0 gives -1.
std::int32_t Variant::arrayHighBound() const {
    const Array& array = arrayData();
    return static_cast<std::int32_t>(array.lowBound +
                                     static_cast<std::int64_t>(array.elements.size()) - 1);
}

std::size_t Variant::arrayLength() const {
    return arrayData().elements.size();
}

const Variant& Variant::element(std::int64_t index) const {
    const Array& array = arrayData();
    // Unsigned: an index below the low bound wraps to a large offset, and the distance from a
    // negative low bound to a large index does not fit the signed range.
    const std::uint64_t offset = bitsOf(index) - bitsOf(array.lowBound);
    if (offset >= array.elements.size()) throw HostException("Variant array index out of bounds");
    return array.elements[offset];
}

// Delegates to the const overload so the bound check lives in one place. Casting the const away is
// sound because *this is not const here.
Variant& Variant::element(std::int64_t index) {
    return const_cast<Variant&>(std::as_const(*this).element(index));
}

}  // namespace tarn::script::runtime
