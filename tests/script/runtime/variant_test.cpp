/*
 * Tests the script runtime's Variant through tables: each row pairs inputs with the exact string
 * the outcome helper yields, either a type name plus value from describe or an exception message
 * with a prefix. The short builders create variants of each kind. The convert and orderName
 * helpers turn conversion results and comparison orders into strings, so one EXPECT_EQ checks each
 * row. Every table loop adds the row index to its failure message. CountedObject lets tests watch
 * how many interface references the variants hold. The tests cover layout, type codes,
 * conversions, string width, binary and unary operators, comparisons, copying and arrays.
 */
#include "script/runtime/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "script/runtime/host_exception.h"
#include "script/runtime/number_text.h"

namespace tarn::script::runtime {
namespace {

using Op = VariantOperator;

// These bounds push arithmetic just past the 32-bit and 64-bit limits in the tables below. For
// example, integer(kIntMax) + integer(1) must come out as Int64 2147483648 rather than wrapping
// inside 32 bits.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
// NaN is used in rows where a comparison must be Unordered or an integer conversion must raise an
// overflow. Infinity is used to check that Inf + 1 passes through while Inf - Inf raises.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// An interface that only counts its references.
class CountedObject : public Unknown {
public:
    // addRef and release only change the counter and never delete, so the object can live on a
    // test's own stack and its count can be read after every variant holding it is gone.
    void addRef() override { ++references; }
    void release() override { --references; }
    // This returns nullptr for every Guid, because these tests only exercise reference counting.
    Unknown* queryInterface(const Guid&) override { return nullptr; }
    // The counter starts at zero, so a test that ends at 0 shows that every addRef was matched by
    // a release.
    int references = 0;
};

// Each builder only forwards to its factory, so the tables can read integer(3) instead of
// Variant::fromInteger(3).
Variant integer(std::int32_t value) {
    return Variant::fromInteger(value);
}
Variant int64(std::int64_t value) {
    return Variant::fromInt64(value);
}
Variant real(double value) {
    return Variant::fromDouble(value);
}
Variant currency(std::int64_t count) {
    return Variant::fromCurrency(count);
}
Variant date(double days) {
    return Variant::fromDate(days);
}
Variant boolean(bool value) {
    return Variant::fromBoolean(value);
}
// text wraps the bytes in a ScriptString and so gives the String type (0x0100), while wide gives
// an OleStr (0x0008).
Variant text(std::string_view value) {
    return Variant::fromString(ScriptString(value));
}
Variant wide(std::u16string_view value) {
    return Variant::fromOleStr(WideString(value));
}
// The vector is taken by value and moved on. With no low bound given, the array starts at index 0,
// as the array test checks.
Variant array(std::vector<Variant> elements) {
    return Variant::fromArray(std::move(elements));
}

// What an operation gave, "Integer 7", or what it raised, "math: Floating point overflow".
template <typename Operation>
std::string outcome(Operation operation) {
    // Handlers are tried from top to bottom. An exception that matches DivideByZeroException gets
    // the "divide:" prefix even if a later handler would also match it. Any exception of none of
    // these types escapes, and gtest reports it as a failure.
    try {
        return operation();
    } catch (const DivideByZeroException& e) {
        return std::string("divide: ") + e.what();
    } catch (const MathException& e) {
        return std::string("math: ") + e.what();
    } catch (const HostException& e) {
        return std::string("error: ") + e.what();
    }
}

// Null gets no value text here. Every other value prints as its type name, a space and its
// ScriptString conversion, so integer(7) gives "Integer 7". That conversion can itself throw, for
// example for a Dispatch, which is why describe is always called inside outcome.
std::string describe(const Variant& value) {
    if (value.isNull()) return "Null";
    return varTypeName(value.type()) + " " + std::string(value.toScriptString().view());
}

// This checks the 16-byte size at compile time and checks that all-zero bytes read as Empty, which
// converts to Integer 0, without any constructor having run.
TEST(Variant, IsSixteenBytesAndZeroFilledMemoryIsEmpty) {
    static_assert(sizeof(Variant) == 16);
    alignas(Variant) unsigned char slot[sizeof(Variant)];
    std::memset(slot, 0, sizeof slot);
    // No Variant was ever constructed in this storage. The test relies on zero bytes forming a
    // valid Empty, and launder gives a pointer the compiler may use for that object.
    auto* zeroed = std::launder(reinterpret_cast<Variant*>(slot));
    EXPECT_TRUE(zeroed->isEmpty());
    EXPECT_EQ(zeroed->toInteger(), 0);
    *zeroed = text("held");
    // The copy is taken before the explicit destructor call, so it keeps the string reference
    // after the storage is torn down and still prints "String held".
    const Variant copy = *zeroed;
    // The byte array's lifetime is not managed as a Variant, so the destructor is called by hand.
    // Without this call, the string reference taken by the assignment would never be released.
    zeroed->~Variant();
    EXPECT_EQ(describe(copy), "String held");
}

// Each row ties a factory to a numeric type code and to the name varTypeName gives that code. The
// array row shows that an array type prints as "Array" plus its element type's name.
TEST(Variant, TypesCarryTheirClassicNumbersAndNames) {
    CountedObject object;
    const struct {
        Variant value;
        VarType type;
        const char* name;
    } cases[] = {
        {Variant(), 0x0000, "Empty"},
        {Variant::null(), 0x0001, "Null"},
        {Variant::fromSmallint(-2), 0x0002, "Smallint"},
        {integer(3), 0x0003, "Integer"},
        {Variant::fromSingle(1.5f), 0x0004, "Single"},
        {real(2.5), 0x0005, "Double"},
        {currency(15000), 0x0006, "Currency"},
        {date(1), 0x0007, "Date"},
        {wide(u"w"), 0x0008, "OleStr"},
        {Variant::fromDispatch(InterfaceRef(&object)), 0x0009, "Dispatch"},
        {Variant::fromError(5), 0x000A, "Error"},
        {boolean(true), 0x000B, "Boolean"},
        {Variant::fromUnknown(InterfaceRef(&object)), 0x000D, "Unknown"},
        {Variant::fromShortInt(-8), 0x0010, "ShortInt"},
        {Variant::fromByte(200), 0x0011, "Byte"},
        {Variant::fromWord(60000), 0x0012, "Word"},
        {Variant::fromLongWord(4000000000u), 0x0013, "LongWord"},
        {int64(1), 0x0014, "Int64"},
        {text("s"), 0x0100, "String"},
        {array({integer(1)}), 0x200C, "Array Variant"},
    };
    // Streaming c.name into the first check shows which row failed, since the code alone is a bare
    // number.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.name;
        EXPECT_EQ(varTypeName(c.type), c.name);
    }
    // varVariant has a name of its own. A code with no name prints as "$" plus four hex digits, as
    // 0x000E shows.
    EXPECT_EQ(varTypeName(varVariant), "Variant");
    EXPECT_EQ(varTypeName(0x000E), "$000E");
    // errorCode keeps a negative code as it is. Asking a non-Error variant for its code raises the
    // ordinary conversion error, naming both the source and the target type.
    EXPECT_EQ(Variant::fromError(-5).errorCode(), -5);
    EXPECT_EQ(outcome([] { return std::to_string(integer(1).errorCode()); }),
              "error: Could not convert variant of type (Integer) into type (Error)");
}

// Each Target selects one to* accessor in convert.
enum class Target {
    Integer,
    Int64,
    Double,
    Extended,
    Currency,
    Boolean,
    Date,
    String,
    WideString,
    Interface
};

// Every result is turned into a string, so rows whose results have different types fit in one
// table. Reals go through formatFloat, which produces texts such as "9.22337203685478E18".
std::string convert(const Variant& value, Target target) {
    switch (target) {
        case Target::Integer:
            return std::to_string(value.toInteger());
        case Target::Int64:
            return std::to_string(value.toInt64());
        case Target::Double:
            return formatFloat(value.toDouble());
        case Target::Extended:
            return formatFloat(value.toExtended());
        case Target::Currency:
            return std::to_string(value.toCurrency());
        case Target::Boolean:
            return value.toBoolean() ? "true" : "false";
        case Target::Date:
            return formatFloat(value.toDate());
        case Target::String:
            return std::string(value.toScriptString().view());
        // The wide result is narrowed one code unit per char. That keeps only ASCII intact, which
        // is why the only WideString row uses "ab".
        case Target::WideString: {
            const WideString converted = value.toWideString();
            return std::string(converted.view().begin(), converted.view().end());
        }
        case Target::Interface:
            // Only whether the interface is null is checked, not which object it is.
            return value.toInterface() ? "object" : "none";
    }
    // This is reached only for a value outside the enum. It gives the function a return on every
    // path.
    return {};
}

// Empty converts to zero, false, "" or no interface. Null raises for every target, and the error
// names the target's type.
TEST(Variant, ConversionsFollowTheClassicRules) {
    CountedObject object;
    const Variant dispatch = Variant::fromDispatch(InterfaceRef(&object));
    // nullTo is the shared start of every Null row. Each row appends its target's type name in
    // parentheses; WideString shows as (OleStr) and Interface as (Unknown).
    const std::string nullTo = "error: Could not convert variant of type (Null) into type ";
    // Reals round to nearest with ties to even, so 2.5 gives 2 and 3.5 gives 4. Currency is a
    // count scaled by 10000, so currency(15000) reads as 1.5 and rounds to 2. currency(-35000)
    // reads as -3.5 and rounds to -4. Smallint(-5) becomes the currency count -50000. True reads
    // as -1 and as -10000 in currency. Strings are trimmed before parsing. "1E400" fits Extended
    // but not Double, so only the Double row raises.
    const struct {
        Variant source;
        Target target;
        // This is either the converted value as convert prints it or the message outcome built
        // from the exception.
        std::string expected;
    } cases[] = {
        {Variant(), Target::Integer, "0"},
        {Variant(), Target::Double, "0"},
        {Variant(), Target::Currency, "0"},
        {Variant(), Target::Boolean, "false"},
        {Variant(), Target::Date, "0"},
        {Variant(), Target::String, ""},
        {Variant(), Target::Interface, "none"},
        {Variant::null(), Target::Integer, nullTo + "(Integer)"},
        {Variant::null(), Target::Int64, nullTo + "(Int64)"},
        {Variant::null(), Target::Double, nullTo + "(Double)"},
        {Variant::null(), Target::Currency, nullTo + "(Currency)"},
        {Variant::null(), Target::Boolean, nullTo + "(Boolean)"},
        {Variant::null(), Target::Date, nullTo + "(Date)"},
        {Variant::null(), Target::String, nullTo + "(String)"},
        {Variant::null(), Target::WideString, nullTo + "(OleStr)"},
        {Variant::null(), Target::Interface, nullTo + "(Unknown)"},
        // integers
        {Variant::fromSmallint(-5), Target::Integer, "-5"},
        {Variant::fromSmallint(-5), Target::Currency, "-50000"},
        {Variant::fromShortInt(-128), Target::Int64, "-128"},
        {Variant::fromByte(255), Target::Integer, "255"},
        {Variant::fromWord(65535), Target::String, "65535"},
        {Variant::fromLongWord(4294967295u), Target::Int64, "4294967295"},
        {Variant::fromLongWord(4294967295u), Target::Integer,
         "math: Overflow while converting variant of type (LongWord) into type (Integer)"},
        {int64(1099511627776), Target::Integer,
         "math: Overflow while converting variant of type (Int64) into type (Integer)"},
        {int64(1099511627776), Target::Double, "1099511627776"},
        {int64(kInt64Max), Target::String, "9223372036854775807"},
        {int64(kInt64Max), Target::Extended, "9.22337203685478E18"},
        {int64(kInt64Max), Target::Currency,
         "math: Overflow while converting variant of type (Int64) into type (Currency)"},
        {integer(7), Target::Boolean, "true"},
        {integer(0), Target::Boolean, "false"},
        {integer(2), Target::Date, "2"},
        // reals round to the nearest integer, ties to even
        {real(2.5), Target::Integer, "2"},
        {real(3.5), Target::Integer, "4"},
        {real(-2.5), Target::Integer, "-2"},
        {real(2.6), Target::Integer, "3"},
        {real(-2.6), Target::Int64, "-3"},
        {real(1e10), Target::Int64, "10000000000"},
        {real(1e10), Target::Integer,
         "math: Overflow while converting variant of type (Double) into type (Integer)"},
        {real(1e19), Target::Int64,
         "math: Overflow while converting variant of type (Double) into type (Int64)"},
        {real(kNaN), Target::Integer,
         "math: Overflow while converting variant of type (Double) into type (Integer)"},
        {real(0.1), Target::String, "0.1"},
        {real(0.1), Target::Currency, "1000"},
        {real(0.1), Target::Boolean, "true"},
        {real(1e300), Target::Currency,
         "math: Overflow while converting variant of type (Double) into type (Currency)"},
        {Variant::fromSingle(0.1f), Target::String, "0.100000001490116"},
        {Variant::fromSingle(2.5f), Target::Integer, "2"},
        // currency
        {currency(15000), Target::Integer, "2"},
        {currency(25000), Target::Integer, "2"},
        {currency(-25000), Target::Integer, "-2"},
        {currency(-35000), Target::Integer, "-4"},
        {currency(15001), Target::Int64, "2"},
        {currency(15000), Target::Double, "1.5"},
        {currency(12345), Target::String, "1.2345"},
        {currency(1), Target::Boolean, "true"},
        // dates
        {date(45000.5), Target::String, "2023-03-15 12:00:00"},
        {date(45000.5), Target::Integer, "45000"},
        {date(45000.5), Target::Double, "45000.5"},
        {date(1e9), Target::String,
         "error: Could not convert variant of type (Date) into type (String)"},
        // booleans
        {boolean(true), Target::Integer, "-1"},
        {boolean(true), Target::Double, "-1"},
        {boolean(true), Target::Currency, "-10000"},
        {boolean(true), Target::String, "True"},
        {boolean(false), Target::String, "False"},
        {boolean(false), Target::Integer, "0"},
        // strings hold numbers, booleans or dates
        {text("12"), Target::Integer, "12"},
        {text(" 3.5 "), Target::Integer, "4"},
        {text(" 3.5 "), Target::Double, "3.5"},
        {text(" 3.5 "), Target::Currency, "35000"},
        {text("2.5"), Target::Integer, "2"},
        {text("9223372036854775807"), Target::Int64, "9223372036854775807"},
        {text("1E30"), Target::Integer,
         "math: Overflow while converting variant of type (String) into type (Integer)"},
        {text("1E400"), Target::Extended, "1E400"},
        {text("1E400"), Target::Double,
         "error: Could not convert variant of type (String) into type (Double)"},
        {text("true"), Target::Integer, "-1"},
        {text("TRUE"), Target::Boolean, "true"},
        {text("False"), Target::Double, "0"},
        {text("0"), Target::Boolean, "false"},
        {text("2"), Target::Boolean, "true"},
        {text("abc"), Target::Integer,
         "error: Could not convert variant of type (String) into type (Integer)"},
        {text(""), Target::Integer,
         "error: Could not convert variant of type (String) into type (Integer)"},
        {text("abc"), Target::Double,
         "error: Could not convert variant of type (String) into type (Double)"},
        {text("abc"), Target::Boolean,
         "error: Could not convert variant of type (String) into type (Boolean)"},
        {text("2023-03-15 12:00:00"), Target::Date, "45000.5"},
        {text("45000"), Target::Date,
         "error: Could not convert variant of type (String) into type (Date)"},
        {text("ab"), Target::WideString, "ab"},
        {wide(u"42"), Target::Integer, "42"},
        {wide(u"x\u20AC"), Target::String, "x\xE2\x82\xAC"},
        {wide(u"abc"), Target::Double,
         "error: Could not convert variant of type (OleStr) into type (Double)"},
        // objects, errors and arrays hold no value of another type
        {dispatch, Target::Interface, "object"},
        {dispatch, Target::Integer,
         "error: Could not convert variant of type (Dispatch) into type (Integer)"},
        {dispatch, Target::String,
         "error: Could not convert variant of type (Dispatch) into type (String)"},
        {Variant::fromError(1), Target::Integer,
         "error: Could not convert variant of type (Error) into type (Integer)"},
        {integer(1), Target::Interface,
         "error: Could not convert variant of type (Integer) into type (Unknown)"},
        {array({}), Target::Integer,
         "error: Could not convert variant of type (Array Variant) into type (Integer)"},
        {array({}), Target::String,
         "error: Could not convert variant of type (Array Variant) into type (String)"},
    };
    // row counts the table entries from 0, so "row N" in a failure message names the entry at that
    // position.
    int row = 0;
    for (const auto& c : cases) {
        // The lambda runs inside outcome, so a returned value and a raised exception both become
        // one string to compare.
        EXPECT_EQ(outcome([&] { return convert(c.source, c.target); }), c.expected)
            << "row " << row;
        ++row;
    }
}

// Bytes that form valid UTF-8 widen as UTF-8, and any other byte widens to one character. A String
// and an OleStr holding the same text therefore compare equal in either form.
TEST(Variant, StringsChangeWidthAsScriptTextDoes) {
    // UTF-8 where the bytes are UTF-8, one character per byte otherwise; narrowing writes UTF-8.
    EXPECT_EQ(text("caf\xC3\xA9").toWideString().view(), std::u16string_view(u"caf\u00E9"));
    EXPECT_EQ(text("caf\xE9").toWideString().view(), std::u16string_view(u"caf\u00E9"));
    EXPECT_EQ(wide(u"caf\u00E9").toScriptString().view(), "caf\xC3\xA9");
    // Adding an OleStr and a String yields an OleStr: the narrow operand is widened by the rule
    // above before the concatenation. describe then narrows the result to UTF-8 for printing.
    EXPECT_EQ(describe(Variant::binary(Op::Add, wide(u"\u20AC"), text("\xE9"))),
              "OleStr \xE2\x82\xAC\xC3\xA9");
}

// Integer operands are computed in 64 bits, and the result narrows to Integer whenever it fits. So
// int64(5) - int64(3) gives Integer 2, and int64(kInt64Max) * 2 wraps to -2 and narrows as well.
// 64-bit overflow wraps rather than raising: kInt64Max + 1 gives Int64 -9223372036854775808.
TEST(Variant, BinaryOperationsCombineOperandTypes) {
    CountedObject object;
    // The same Dispatch variant serves as an operand with no arithmetic, in both the left and the
    // right position.
    const Variant dispatch = Variant::fromDispatch(InterfaceRef(&object));
    // Objects, errors and arrays take part in no arithmetic at all. They raise this error even
    // against a plain integer.
    const std::string invalid = "error: Invalid variant operation";
    // Any division by zero raises this, even 0.0 / 0.0 and Empty div Empty, since Empty counts as
    // 0. Null still wins over division by zero.
    const std::string divideByZero = "divide: Division by zero";
    // IntDivide truncates toward zero, so -7 div 2 gives -3, and Modulo takes the sign of the
    // dividend. A shift count is masked to 31 for 32-bit values and to 63 for Int64. So shl 33
    // acts as shl 1, shl -1 acts as shl 31 and gives kIntMin, and shl 64 on an Int64 is a shift by
    // 0. ShiftRight fills with zeros: -16 shr 1 gives 2147483640. A LongWord shifted left widens
    // to Int64.
    const struct {
        // The rows list their operands as left, op, right, while Variant::binary takes the
        // operator first.
        Variant left;
        // Currency times currency is scaled back to four decimals: 1.5 * 2 gives 3. The product
        // 0.0001 * 0.5 = 0.00005 rounds to 0, and 0.0003 * 0.5 = 0.00015 rounds to 0.0002.
        // Currency overflow raises "Invalid floating point operation". A Double operand makes the
        // result Double, and dividing currencies also gives a Double.
        Op op;
        // Add joins two strings, and Empty acts as "" beside a string. Every other operator, and
        // any string against a number, reads the strings as Doubles. "True" + 1 gives Double 0
        // because true reads as -1. Date plus or minus a number stays a Date, while Date - Date
        // and Date * n give a Double.
        Variant right;
        // This is either describe's text for the result or the message outcome built from the
        // exception.
        std::string expected;
    } cases[] = {
        // integers compute in 64 bits and narrow to Integer when they fit
        {integer(3), Op::Add, integer(4), "Integer 7"},
        {Variant::fromSmallint(2), Op::Multiply, Variant::fromByte(3), "Integer 6"},
        {integer(kIntMax), Op::Add, integer(1), "Int64 2147483648"},
        {integer(kIntMin), Op::Subtract, integer(1), "Int64 -2147483649"},
        {integer(100000), Op::Multiply, integer(100000), "Int64 10000000000"},
        {Variant::fromLongWord(4294967295u), Op::Add, integer(1), "Int64 4294967296"},
        {int64(5), Op::Subtract, int64(3), "Integer 2"},
        {int64(kInt64Max), Op::Add, integer(1), "Int64 -9223372036854775808"},
        {int64(kInt64Max), Op::Multiply, integer(2), "Integer -2"},
        {integer(7), Op::Divide, integer(2), "Double 3.5"},
        {integer(6), Op::Divide, integer(3), "Double 2"},
        {integer(7), Op::IntDivide, integer(2), "Integer 3"},
        {integer(-7), Op::IntDivide, integer(2), "Integer -3"},
        {integer(-7), Op::Modulo, integer(2), "Integer -1"},
        {integer(7), Op::Modulo, integer(-2), "Integer 1"},
        {int64(kInt64Min), Op::IntDivide, integer(-1), "Int64 -9223372036854775808"},
        {int64(kInt64Min), Op::Modulo, integer(-1), "Integer 0"},
        {integer(kIntMin), Op::IntDivide, integer(-1), "Int64 2147483648"},
        {integer(7), Op::IntDivide, integer(0), divideByZero},
        {integer(7), Op::Modulo, integer(0), divideByZero},
        {integer(7), Op::Divide, integer(0), divideByZero},
        {real(0), Op::Divide, real(0), divideByZero},
        {integer(12), Op::And, integer(10), "Integer 8"},
        {integer(12), Op::Or, integer(10), "Integer 14"},
        {integer(12), Op::Xor, integer(10), "Integer 6"},
        {Variant::fromLongWord(4294967295u), Op::And, integer(255), "Integer 255"},
        // shifts: 32-bit values mask the count to 31, Int64 to 63
        {integer(1), Op::ShiftLeft, integer(4), "Integer 16"},
        {integer(1), Op::ShiftLeft, integer(33), "Integer 2"},
        {integer(1), Op::ShiftLeft, integer(-1), "Integer -2147483648"},
        {integer(-16), Op::ShiftRight, integer(1), "Integer 2147483640"},
        {int64(1), Op::ShiftLeft, integer(33), "Int64 8589934592"},
        {int64(1), Op::ShiftLeft, integer(64), "Integer 1"},
        {int64(-16), Op::ShiftRight, integer(1), "Int64 9223372036854775800"},
        {Variant::fromLongWord(4294967295u), Op::ShiftLeft, integer(4), "Int64 68719476720"},
        // reals
        {integer(1), Op::Add, real(0.5), "Double 1.5"},
        {Variant::fromSingle(0.5f), Op::Add, integer(1), "Double 1.5"},
        {real(1e308), Op::Multiply, integer(10), "math: Floating point overflow"},
        {real(kInfinity), Op::Subtract, real(kInfinity), "math: Invalid floating point operation"},
        {real(kInfinity), Op::Add, integer(1), "Double INF"},
        {real(7.5), Op::IntDivide, integer(2), "Integer 4"},
        {real(2.5), Op::Modulo, integer(2), "Integer 0"},
        {real(1e30), Op::IntDivide, integer(1),
         "math: Overflow while converting variant of type (Double) into type (Int64)"},
        // currency
        {currency(15000), Op::Multiply, currency(20000), "Currency 3"},
        {currency(15000), Op::Add, integer(1), "Currency 2.5"},
        {integer(1), Op::Subtract, currency(15000), "Currency -0.5"},
        {currency(15000), Op::Multiply, integer(3), "Currency 4.5"},
        {currency(10000), Op::Subtract, currency(1), "Currency 0.9999"},
        {currency(1), Op::Multiply, currency(5000), "Currency 0"},  // 0.00005: ties to even
        {currency(3), Op::Multiply, currency(5000), "Currency 0.0002"},
        {currency(15000), Op::Add, real(0.25), "Double 1.75"},
        {currency(15000), Op::Divide, currency(5000), "Double 3"},
        {currency(15000), Op::IntDivide, integer(1), "Integer 2"},
        {currency(kInt64Max), Op::Add, currency(1), "math: Invalid floating point operation"},
        {int64(kInt64Max), Op::Multiply, currency(10000), "math: Invalid floating point operation"},
        // strings
        {text("ab"), Op::Add, text("cd"), "String abcd"},
        {wide(u"ab"), Op::Add, text("cd"), "OleStr abcd"},
        {text("ab"), Op::Add, Variant(), "String ab"},
        {Variant(), Op::Add, text("x"), "String x"},
        {text("3"), Op::Multiply, text("4"), "Double 12"},
        {text("7"), Op::IntDivide, text("2"), "Integer 3"},
        {text("7.5"), Op::IntDivide, text("2"), "Integer 4"},
        {text("3"), Op::Subtract, text("abc"),
         "error: Could not convert variant of type (String) into type (Double)"},
        // strings with numbers are read as numbers
        {text("2"), Op::Add, integer(3), "Double 5"},
        {integer(3), Op::Add, text(" 2 "), "Double 5"},
        {text("abc"), Op::Add, integer(1),
         "error: Could not convert variant of type (String) into type (Double)"},
        {text("True"), Op::Add, integer(1), "Double 0"},
        {text("1.5"), Op::Multiply, currency(20000), "Double 3"},
        // booleans
        {boolean(true), Op::And, boolean(false), "Boolean False"},
        {boolean(true), Op::Or, boolean(false), "Boolean True"},
        {boolean(true), Op::Xor, boolean(true), "Boolean False"},
        {boolean(true), Op::Add, boolean(true), "Integer -2"},
        {boolean(true), Op::And, integer(3), "Integer 3"},
        {boolean(true), Op::Multiply, real(2.5), "Double -2.5"},
        // Null wins over everything
        {Variant::null(), Op::Add, integer(1), "Null"},
        {integer(1), Op::Multiply, Variant::null(), "Null"},
        {Variant::null(), Op::IntDivide, integer(0), "Null"},
        {text("abc"), Op::Add, Variant::null(), "Null"},
        {Variant::null(), Op::And, boolean(true), "Null"},
        {Variant::null(), Op::Add, dispatch, "Null"},
        // Empty counts as 0
        {Variant(), Op::Add, Variant(), "Integer 0"},
        {Variant(), Op::Add, integer(5), "Integer 5"},
        {Variant(), Op::Multiply, real(2), "Double 0"},
        {Variant(), Op::Subtract, currency(10000), "Currency -1"},
        {Variant(), Op::IntDivide, Variant(), divideByZero},
        // dates
        {date(45000), Op::Add, integer(1), "Date 2023-03-16"},
        {integer(1), Op::Add, date(45000), "Date 2023-03-16"},
        {date(45000), Op::Subtract, real(0.5), "Date 2023-03-14 12:00:00"},
        {date(45000.5), Op::Subtract, date(45000), "Double 0.5"},
        {date(45000), Op::Multiply, integer(2), "Double 90000"},
        // values without arithmetic
        {dispatch, Op::Add, integer(1), invalid},
        {integer(1), Op::Divide, dispatch, invalid},
        {Variant::fromError(1), Op::Subtract, integer(1), invalid},
        {array({integer(1)}), Op::Add, integer(1), invalid},
        {integer(1), Op::IntDivide, array({}), invalid},
        {text("a"), Op::ShiftLeft, dispatch, invalid},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Null results and raised errors both come back through describe and outcome, so every row
        // is checked with the same single comparison.
        EXPECT_EQ(outcome([&] { return describe(Variant::binary(c.op, c.left, c.right)); }),
                  c.expected)
            << "row " << row;
        ++row;
    }
}

// Unary operators follow the same widening rules as the binary ones.
TEST(Variant, UnaryOperations) {
    CountedObject object;
    // Each enum value selects the Variant member that the lambda below calls.
    enum class Unary { Negate, LogicalNot, BitwiseNot };
    // Negating kIntMin widens to Int64, but negating kInt64Min wraps to itself, while negating the
    // smallest currency raises. A Single stays Single. On booleans logicalNot flips the value; on
    // integers it is the bitwise complement, so 0 gives -1 and 5 gives -6. bitwiseNot first
    // converts to an integer: true is -1, which gives 0. A string goes through Int64, so "abc"
    // raises naming Int64.
    const struct {
        Unary op;
        Variant operand;
        std::string expected;
    } cases[] = {
        {Unary::Negate, integer(5), "Integer -5"},
        {Unary::Negate, integer(kIntMin), "Int64 2147483648"},
        {Unary::Negate, int64(kInt64Min), "Int64 -9223372036854775808"},
        {Unary::Negate, real(2.5), "Double -2.5"},
        {Unary::Negate, Variant::fromSingle(1.5f), "Single -1.5"},
        {Unary::Negate, currency(15000), "Currency -1.5"},
        {Unary::Negate, currency(kInt64Min), "math: Invalid floating point operation"},
        {Unary::Negate, date(-2), "Date 1900-01-01"},
        {Unary::Negate, text("3"), "Double -3"},
        {Unary::Negate, boolean(true), "Integer 1"},
        {Unary::Negate, Variant(), "Integer 0"},
        {Unary::Negate, Variant::null(), "Null"},
        {Unary::Negate, Variant::fromUnknown(InterfaceRef(&object)),
         "error: Invalid variant operation"},
        {Unary::LogicalNot, boolean(true), "Boolean False"},
        {Unary::LogicalNot, boolean(false), "Boolean True"},
        {Unary::LogicalNot, integer(0), "Integer -1"},
        {Unary::LogicalNot, integer(5), "Integer -6"},
        {Unary::LogicalNot, int64(1099511627776), "Int64 -1099511627777"},
        {Unary::LogicalNot, Variant::null(), "Null"},
        {Unary::BitwiseNot, boolean(true), "Integer 0"},
        {Unary::BitwiseNot, Variant::fromByte(0), "Integer -1"},
        {Unary::BitwiseNot, Variant::null(), "Null"},
        {Unary::BitwiseNot, text("abc"),
         "error: Could not convert variant of type (String) into type (Int64)"},
        {Unary::BitwiseNot, array({}), "error: Invalid variant operation"},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Every branch returns a std::string, so the lambda has a single return type and outcome
        // can catch whatever the chosen member throws.
        const auto apply = [&] {
            switch (c.op) {
                case Unary::Negate:
                    return describe(c.operand.negate());
                case Unary::LogicalNot:
                    return describe(c.operand.logicalNot());
                case Unary::BitwiseNot:
                    return describe(c.operand.bitwiseNot());
            }
            // This is reached only for a value outside the enum.
            return std::string();
        };
        EXPECT_EQ(outcome(apply), c.expected) << "row " << row;
        ++row;
    }
}

// The order becomes its name so the comparison table can hold both results and error messages as
// strings.
std::string orderName(VariantOrder order) {
    switch (order) {
        case VariantOrder::Less:
            return "Less";
        case VariantOrder::Equal:
            return "Equal";
        case VariantOrder::Greater:
            return "Greater";
        case VariantOrder::Unordered:
            return "Unordered";
    }
    return {};
}

// Null is Equal only to Null and Unordered against everything else, Empty included. Empty equals 0
// and "", and it is Less than "a".
TEST(Variant, ComparisonsOrderNumbersAndTextsAndKeepNullApart) {
    CountedObject first;
    CountedObject second;
    const Variant firstDispatch = Variant::fromDispatch(InterfaceRef(&first));
    // An Error variant raises even when compared with itself, so comparison is not reflexive for
    // this type.
    const Variant invalid = Variant::fromError(0);
    // Int64 and Double are compared exactly: 9007199254740993 is Greater than 9007199254740992.0,
    // although converting the integer to double would make the two equal. Currency is compared
    // exactly against integers: currency(-1) is -0.0001, which is Greater than -1.
    // currency(kInt64Min) is that count divided by 10000, which is Greater than int64(kInt64Min).
    // Text compares ordinally by unsigned byte, with a narrow operand widened first. A text
    // against a number is read as a Double. Objects compare by identity, different objects are
    // Unordered, and a null interface equals Empty.
    const struct {
        Variant left;
        Variant right;
        std::string expected;
    } cases[] = {
        {Variant::null(), Variant::null(), "Equal"},
        {Variant::null(), integer(0), "Unordered"},
        {integer(0), Variant::null(), "Unordered"},
        {Variant::null(), Variant(), "Unordered"},
        {text(""), Variant::null(), "Unordered"},
        {Variant(), Variant(), "Equal"},
        {Variant(), integer(0), "Equal"},
        {Variant(), text(""), "Equal"},
        {Variant(), text("a"), "Less"},
        // numbers
        {integer(1), integer(2), "Less"},
        {int64(kInt64Max), int64(kInt64Max - 1), "Greater"},
        {int64(9007199254740993), real(9007199254740992.0), "Greater"},  // exact
        {integer(3), real(3.0), "Equal"},
        {Variant::fromByte(255), Variant::fromShortInt(-1), "Greater"},
        {real(kNaN), real(1), "Unordered"},
        {real(kNaN), real(kNaN), "Unordered"},
        {Variant::fromSingle(0.5f), real(0.5), "Equal"},
        {date(45000), real(45000), "Equal"},
        // currency, exactly against integers
        {currency(15000), real(1.5), "Equal"},
        {currency(1000), real(0.1), "Equal"},
        {currency(10000), integer(1), "Equal"},
        {currency(10001), integer(1), "Greater"},
        {currency(-1), integer(0), "Less"},
        {currency(-1), integer(-1), "Greater"},
        {integer(2), currency(15000), "Greater"},
        {currency(kInt64Min), int64(kInt64Min), "Greater"},
        {currency(5), currency(7), "Less"},
        // texts compare ordinally
        {text("abc"), text("abd"), "Less"},
        {text("b"), text("abc"), "Greater"},
        {text("a"), text("a"), "Equal"},
        {text("\xE9"), text("z"), "Greater"},  // bytes are unsigned
        {wide(u"abc"), text("abc"), "Equal"},
        {wide(u"\u00E9"), text("\xE9"), "Equal"},
        {wide(u"\u00E9"), text("\xC3\xA9"), "Equal"},
        {wide(u"\u0100"), wide(u"\u00FF"), "Greater"},
        // a text against a number is read as a number
        {text("10"), integer(9), "Greater"},
        {text("0.1"), real(0.1), "Equal"},
        {text("abc"), integer(1),
         "error: Could not convert variant of type (String) into type (Double)"},
        // booleans are -1 and 0
        {boolean(true), integer(-1), "Equal"},
        {boolean(false), integer(0), "Equal"},
        {boolean(true), boolean(false), "Less"},
        {text("True"), boolean(true), "Equal"},
        // objects by identity
        {firstDispatch, Variant::fromUnknown(InterfaceRef(&first)), "Equal"},
        {firstDispatch, Variant::fromDispatch(InterfaceRef(&second)), "Unordered"},
        {firstDispatch, Variant(), "Unordered"},
        {Variant::fromDispatch(InterfaceRef()), Variant(), "Equal"},
        {firstDispatch, integer(1), "error: Invalid variant operation"},
        {invalid, invalid, "error: Invalid variant operation"},
        {array({}), array({}), "error: Invalid variant operation"},
    };
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(outcome([&] { return orderName(Variant::compare(c.left, c.right)); }), c.expected)
            << "row " << row;
        ++row;
    }
    // equals follows compare: a numeric text equals the number it holds, and Null is not equal to
    // 0 because that pair is Unordered.
    EXPECT_TRUE(Variant::equals(text("3"), integer(3)));
    EXPECT_FALSE(Variant::equals(Variant::null(), integer(0)));
}

// This tracks references through copy, move, reassignment and self-assignment.
TEST(Variant, CopiesShareStringsAndCountObjectReferences) {
    CountedObject object;
    {
        const Variant original = text("shared");
        Variant copy = original;
        // The count is 3 because the temporary returned by toScriptString shares the buffer along
        // with the original and the copy.
        EXPECT_EQ(copy.toScriptString().shareCount(), 3u);  // original, copy and the result
        Variant dispatch = Variant::fromDispatch(InterfaceRef(&object));
        EXPECT_EQ(object.references, 1);
        Variant second = dispatch;
        EXPECT_EQ(object.references, 2);
        // A move hands over the existing reference, so the count stays at 2.
        Variant moved = std::move(second);
        EXPECT_TRUE(second.isEmpty());  // a moved-from variant is Empty
        EXPECT_EQ(object.references, 2);
        // Overwriting a Dispatch with an integer releases the interface it held.
        moved = integer(1);
        EXPECT_EQ(object.references, 1);
        const Variant& sameVariant = dispatch;
        // The variant must still hold the Dispatch afterwards, with the count unchanged at 1.
        dispatch = sameVariant;  // assigning a variant to itself keeps its value
        EXPECT_EQ(object.references, 1);
        EXPECT_EQ(dispatch.type(), varDispatch);
    }
    EXPECT_EQ(object.references, 0);
}

// A variant array keeps a low bound, a length and a high bound equal to the low bound plus the
// length minus 1. Elements may themselves be arrays.
TEST(Variant, ArraysCopyTheirElementsAndCheckTheirBounds) {
    Variant values = array({integer(1), text("two"), array({integer(3)})});
    EXPECT_TRUE(values.isArray());
    EXPECT_EQ(values.arrayLength(), 3u);
    EXPECT_EQ(values.arrayLowBound(), 0);
    EXPECT_EQ(values.arrayHighBound(), 2);
    EXPECT_EQ(describe(values.element(1)), "String two");

    Variant copy = values;
    // A copy of an array owns its own elements, so writing through copy.element leaves values
    // unchanged.
    copy.element(0) = integer(10);
    EXPECT_EQ(values.element(0).toInteger(), 1);
    EXPECT_EQ(copy.element(0).toInteger(), 10);

    // Assigning an element to the array that holds it keeps the element alive.
    Variant nested = values;
    // The result is the inner one-element array, which holds Integer 3.
    nested = nested.element(2);
    EXPECT_EQ(nested.element(0).toInteger(), 3);
    Variant moved = values;
    // This moves an element out of the array that moved itself holds. The element's value has to
    // survive the old array being replaced.
    moved = std::move(moved.element(1));
    EXPECT_EQ(describe(moved), "String two");

    // The second argument sets the low bound, so the two elements sit at -3 and -2.
    const Variant shifted = Variant::fromArray({integer(5), integer(6)}, -3);
    EXPECT_EQ(shifted.arrayLowBound(), -3);
    EXPECT_EQ(shifted.arrayHighBound(), -2);
    EXPECT_EQ(shifted.element(-2).toInteger(), 6);

    const Variant empty = array({});
    EXPECT_EQ(empty.arrayLength(), 0u);
    // An empty array's high bound is its low bound minus 1, here -1.
    EXPECT_EQ(empty.arrayHighBound(), -1);

    // This wraps element access so that a raised bounds or type error becomes a comparable string.
    const auto at = [](const Variant& value, std::int64_t index) {
        return outcome([&] { return describe(value.element(index)); });
    };
    const std::string outOfBounds = "error: Variant array index out of bounds";
    EXPECT_EQ(at(values, -1), outOfBounds);
    EXPECT_EQ(at(values, 3), outOfBounds);
    EXPECT_EQ(at(shifted, -4), outOfBounds);
    // Extreme indexes still give the bounds error after the low bound of -3 is taken into account,
    // rather than wrapping into range.
    EXPECT_EQ(at(shifted, kInt64Max), outOfBounds);
    EXPECT_EQ(at(shifted, kInt64Min), outOfBounds);
    EXPECT_EQ(at(empty, 0), outOfBounds);
    // Element access and arrayLength on a non-array variant both raise the same "not an array"
    // error.
    EXPECT_EQ(at(integer(1), 0), "error: Variant is not an array");
    EXPECT_EQ(outcome([] { return std::to_string(text("x").arrayLength()); }),
              "error: Variant is not an array");
    // A low bound of kIntMax with two elements would put the high bound at kIntMax + 1, past the
    // 32-bit range, so creating the array raises.
    EXPECT_EQ(outcome([] {
                  return describe(Variant::fromArray({integer(1), integer(2)}, kIntMax));
              }),
              "error: Error creating variant or safe array");
}

}  // namespace
}  // namespace tarn::script::runtime
