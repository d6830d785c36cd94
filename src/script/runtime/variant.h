#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/runtime/interface_ref.h"
#include "script/runtime/shared_string.h"

namespace tarn::script::runtime {

// The kind of value a variant holds, with the numbers that scripts see through VarType.
using VarType = std::uint16_t;

// Each variant type: its name in code, its number and its name in conversion messages.
#define TARN_VARIANT_TYPES(X)          \
    X(varEmpty, 0x0000, "Empty")       \
    X(varNull, 0x0001, "Null")         \
    X(varSmallint, 0x0002, "Smallint") \
    X(varInteger, 0x0003, "Integer")   \
    X(varSingle, 0x0004, "Single")     \
    X(varDouble, 0x0005, "Double")     \
    X(varCurrency, 0x0006, "Currency") \
    X(varDate, 0x0007, "Date")         \
    X(varOleStr, 0x0008, "OleStr")     \
    X(varDispatch, 0x0009, "Dispatch") \
    X(varError, 0x000A, "Error")       \
    X(varBoolean, 0x000B, "Boolean")   \
    X(varVariant, 0x000C, "Variant")   \
    X(varUnknown, 0x000D, "Unknown")   \
    X(varShortInt, 0x0010, "ShortInt") \
    X(varByte, 0x0011, "Byte")         \
    X(varWord, 0x0012, "Word")         \
    X(varLongWord, 0x0013, "LongWord") \
    X(varInt64, 0x0014, "Int64")       \
    X(varString, 0x0100, "String")

#define TARN_VARIANT_TYPE_CONSTANT(name, value, text) inline constexpr VarType name = value;
TARN_VARIANT_TYPES(TARN_VARIANT_TYPE_CONSTANT)
#undef TARN_VARIANT_TYPE_CONSTANT

// Combined with the element type: an array of elements of that type.
inline constexpr VarType varArray = 0x2000;

// The name of a type in conversion messages: "Integer", "Array Variant"; "$hhhh" for a number
// that is no variant type.
std::string varTypeName(VarType type);

enum class VariantOperator : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,  // always real division
    IntDivide,
    Modulo,
    ShiftLeft,
    ShiftRight,
    And,
    Or,
    Xor,
};

enum class VariantOrder : std::uint8_t { Less, Equal, Greater, Unordered };

// A tagged value of any of the variant types, 16 bytes: the type, three reserved words and an
// 8-byte payload. Zero-filled memory is an Empty variant, so value slots holding variants can be
// cleared in bulk. Copying a variant array copies its elements.
//
// Conversions, operations and comparisons raise HostException for a value that cannot be
// converted ("Could not convert variant of type (Null) into type (Integer)"), MathException for a
// number out of the target's range or a floating-point fault, and DivideByZeroException.
class Variant {
public:
    Variant() noexcept : payload_() {}
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() { destroyPayload(); }

    static Variant null();
    static Variant fromSmallint(std::int16_t value);
    static Variant fromInteger(std::int32_t value);
    static Variant fromSingle(float value);
    static Variant fromDouble(double value);
    // A count of 1/10000.
    static Variant fromCurrency(std::int64_t count);
    // Days since 1899-12-30; the fraction is the time of day.
    static Variant fromDate(double days);
    static Variant fromOleStr(WideString text);
    static Variant fromDispatch(InterfaceRef object);
    static Variant fromError(std::int32_t code);
    static Variant fromBoolean(bool value);
    static Variant fromUnknown(InterfaceRef object);
    static Variant fromShortInt(std::int8_t value);
    static Variant fromByte(std::uint8_t value);
    static Variant fromWord(std::uint16_t value);
    static Variant fromLongWord(std::uint32_t value);
    static Variant fromInt64(std::int64_t value);
    static Variant fromString(ScriptString text);
    // An array of variants with bounds lowBound to lowBound + count - 1.
    static Variant fromArray(std::vector<Variant> elements, std::int32_t lowBound = 0);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == varEmpty; }
    bool isNull() const { return type_ == varNull; }
    bool isArray() const { return type_ == (varArray | varVariant); }
    // The code of a varError variant.
    std::int32_t errorCode() const;

    // Reals round to the nearest integer, ties to even; booleans are -1 and 0; strings hold a
    // number or "True"/"False"; Empty is 0.
    std::int32_t toInteger() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    long double toExtended() const;
    std::int64_t toCurrency() const;
    bool toBoolean() const;
    double toDate() const;
    ScriptString toScriptString() const;
    WideString toWideString() const;
    // The object of a varDispatch or varUnknown variant; none for Empty.
    InterfaceRef toInterface() const;

    // Null in either operand gives Null; see the .cpp for how operand types combine.
    static Variant binary(VariantOperator op, const Variant& left, const Variant& right);
    Variant negate() const;
    // The boolean not for a boolean, the bitwise not for anything else.
    Variant logicalNot() const;
    Variant bitwiseNot() const;

    // Null equals Null and is Unordered with everything else; so is a NaN.
    static VariantOrder compare(const Variant& left, const Variant& right);
    static bool equals(const Variant& left, const Variant& right) {
        return compare(left, right) == VariantOrder::Equal;
    }

    // For variant arrays; other variants raise "Variant is not an array".
    std::int32_t arrayLowBound() const;
    std::int32_t arrayHighBound() const;
    std::size_t arrayLength() const;
    // Raises "Variant array index out of bounds" outside the bounds.
    const Variant& element(std::int64_t index) const;
    Variant& element(std::int64_t index);

private:
    struct Array;

    // Scalars live in `bits`, written and read bytewise; the other members own what they hold.
    union Payload {
        std::uint64_t bits;
        ScriptString string;
        WideString wide;
        InterfaceRef object;
        Array* array;

        Payload() : bits(0) {}
        ~Payload() {}
    };

    explicit Variant(VarType type) noexcept : type_(type), payload_() {}
    template <typename Scalar>
    static Variant fromScalar(VarType type, Scalar value);
    template <typename Scalar>
    Scalar scalar() const;

    void copyPayload(const Variant& other);
    void movePayload(Variant& other) noexcept;
    void destroyPayload() noexcept;

    const Array& arrayData() const;
    std::int64_t integerValue(VarType target) const;
    long double realValue(VarType target) const;
    std::string textValue(VarType target) const;

    VarType type_ = varEmpty;
    std::uint16_t reserved_[3] = {};
    Payload payload_;
};

static_assert(sizeof(Variant) == 16);

}  // namespace tarn::script::runtime
