/*
 * Checks assignment, arithmetic and comparison between runtime values of different type codes,
 * plus conversion to Variant and the handling of sets, procedural values, pointers and PChar. Most
 * tests build a destination or left slot and a source slot through ValueFixture, then run one
 * operation on their raw data and type records. outcome merges three results into one text: a
 * returned ErrorCode, a raised exception, or the value shown by ValueFixture::show. This lets each
 * expectation record whether the runtime reports a failure by error code or by raising.
 */
#include <gtest/gtest.h>

#include <climits>

#include "script/runtime/host_exception.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_compare.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using test::Literal;
using test::ValueFixture;

// What an operation gave: a script error code, the text of a host exception, or the value.
std::string outcome(const std::function<ErrorCode()>& operation, const Slot& result) {
    try {
        // The destination is shown only when the operation returns ErNoError; any other code is
        // returned by name, so the slot is not inspected after a failure.
        const ErrorCode code = operation();
        return code == ErNoError ? ValueFixture::show(result) : errorCodeName(code);
    } catch (const DivideByZeroException&) {
        return "divide by zero";
    } catch (const MathException&) {
        return "math error";
    } catch (const HostException& error) {
        return std::string("raised ") + error.what();
    }
}

// The source is narrowed or widened to the destination type. 300 into U8 gives 300 - 256 = 44, 200
// into S8 gives 200 - 256 = -56, and 0x100000005 into S32 keeps the low 32 bits, 5. Reals are not
// assigned to integer types, and a Variant source is converted by its content, so 3000000000 fits
// U32 but raises a math error for S32. Some mismatches return ErTypeMismatch while others, such as
// String from S32, raise Type Mismatch.
TEST(ValueOperations, AssignmentConvertsByTheDestinationType) {
    const struct {
        TypeCode destination;
        TypeCode source;
        Literal value;
        std::string expected;
    } cases[] = {
        {tcU8, tcS32, 300, "44"},
        {tcS8, tcS32, 200, "-56"},
        {tcU16, tcS8, -1, "65535"},
        {tcS32, tcS64, 0x100000005LL, "5"},
        {tcU32, tcS8, -1, "4294967295"},
        {tcS32, tcDouble, 1.5L, "ErTypeMismatch"},
        {tcS32, tcVariant, std::string("12"), "12"},
        {tcU32, tcVariant, 3000000000LL, "3000000000"},
        {tcS32, tcVariant, 3000000000LL, "math error"},
        {tcDouble, tcS32, 7, "7"},
        {tcDouble, tcCurrency, 1.5L, "1.5"},
        {tcSingle, tcExtended, 1e39L, "math error"},
        {tcExtended, tcChar, std::string("A"), "ErTypeMismatch"},
        {tcString, tcChar, std::string("x"), "\"x\""},
        {tcString, tcS32, 1, "raised Type Mismatch"},
        {tcString, tcWideString, std::string("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
        {tcWideString, tcU8, 65, "\"A\""},
        {tcChar, tcVariant, std::string("a"), "\"a\""},
        {tcChar, tcVariant, std::string("ab"), "raised Type Mismatch"},
        {tcS64, tcU32, 4294967295LL, "4294967295"},
        {tcS64, tcVariant, 1LL << 40, "1099511627776"},
        {tcCurrency, tcS32, 3, "3"},
        {tcCurrency, tcDouble, 1.23456L, "1.2346"},
        {tcVariant, tcS64, 1LL << 40, "Int64:1099511627776"},
        {tcVariant, tcCurrency, 2.5L, "Currency:2.5"},
        {tcVariant, tcChar, std::string("c"), "String:c"},
        {tcProcPtr, tcS32, 1, "raised Type Mismatch"},
        {tcClass, tcS32, 1, "ErTypeMismatch"},
    };
    // Currency keeps four decimals, so 1.23456 becomes 1.2346. A Variant destination takes a type
    // that follows the source: Int64 for S64, Currency for Currency and String for Char.
    ValueFixture values;
    for (const auto& c : cases) {
        // Only the source receives a literal; the destination starts from a fresh type record and
        // default contents.
        Slot& destination = values.make(values.type(c.destination));
        const Slot& source = values.make(c.source, c.value);
        EXPECT_EQ(outcome(
                      [&] {
                          return assignValue(destination.data(), destination.type(), source.data(),
                                             source.type());
                      },
                      destination),
                  c.expected)
            << typeCodeName(c.destination) << " := " << typeCodeName(c.source);
    }
}

// The result is written in place into the destination and wraps to its width. U8 255 + 1 is 0, S32
// INT_MAX + 1 is INT_MIN, and U32 0 - 1 is 4294967295. Dividing the smallest value by -1 returns
// it unchanged, and integer division truncates toward zero: 7 / 2 = 3 and -7 mod 2 = -1. Any
// division by zero raises rather than returning a code.
TEST(ValueOperations, ArithmeticFollowsTheDestinationType) {
    const struct {
        TypeCode destination;
        Literal left;
        std::uint8_t operation;
        TypeCode source;
        Literal right;
        std::string expected;
    } cases[] = {
        {tcU8, 255, calcAdd, tcS32, 1, "0"},
        {tcS8, -128, calcDivide, tcS32, -1, "-128"},
        {tcS32, INT_MIN, calcDivide, tcS32, -1, std::to_string(INT_MIN)},
        {tcS32, INT_MIN, calcModulo, tcS32, -1, "0"},
        {tcS32, INT_MAX, calcAdd, tcS32, 1, std::to_string(INT_MIN)},
        {tcS32, 7, calcDivide, tcS32, 2, "3"},
        {tcS32, -7, calcModulo, tcS32, 2, "-1"},
        {tcS32, 7, calcDivide, tcS32, 0, "divide by zero"},
        {tcS32, 7, calcModulo, tcU8, 0, "divide by zero"},
        {tcS32, 1, calcShiftLeft, tcS32, 33, "2"},
        {tcS32, -1, calcShiftRight, tcS32, 28, "15"},
        {tcS64, 1, calcShiftLeft, tcS32, 65, "2"},
        {tcS64, 1, calcShiftLeft, tcS32, 40, "1099511627776"},
        {tcS64, LLONG_MIN, calcDivide, tcS32, -1, std::to_string(LLONG_MIN)},
        {tcU32, 0, calcSubtract, tcS32, 1, "4294967295"},
        {tcU32, 7, calcAnd, tcS64, 0x100000003LL, "3"},
        {tcS32, 5, calcAdd, tcDouble, 1.0L, "ErTypeMismatch"},
        {tcS32, 5, calcAdd, tcChar, std::string("A"), "70"},
        {tcS32, 5, calcAdd, tcVariant, std::string("3"), "8"},
        {tcDouble, 1.5L, calcMultiply, tcS32, 2, "3"},
        {tcDouble, 1.0L, calcDivide, tcS32, 0, "divide by zero"},
        {tcDouble, 1e308L, calcMultiply, tcS32, 10, "math error"},
        {tcDouble, 1.0L, calcModulo, tcS32, 1, "ErTypeMismatch"},
        {tcSingle, 3e38L, calcMultiply, tcS32, 10, "math error"},
        {tcExtended, 1.0L, calcDivide, tcCurrency, 0.5L, "2"},
        {tcCurrency, 1.5L, calcMultiply, tcCurrency, 2.0L, "3"},
        {tcCurrency, 1.5L, calcAdd, tcS32, 2, "3.5"},
        {tcCurrency, 10.0L, calcDivide, tcCurrency, 4.0L, "2.5"},
        {tcCurrency, 1.0L, calcDivide, tcS32, 3, "0.3333"},
        {tcCurrency, 1.0L, calcDivide, tcU32, 0, "divide by zero"},
        {tcChar, std::string("a"), calcAdd, tcS32, 1, "\"b\""},
        {tcChar, std::string("a"), calcMultiply, tcS32, 2, "ErTypeMismatch"},
        {tcString, std::string("ab"), calcAdd, tcChar, std::string("c"), "\"abc\""},
        {tcString, std::string("ab"), calcSubtract, tcString, std::string("b"), "ErTypeMismatch"},
        {tcWideString, std::string("a"), calcAdd, tcString, std::string("\xC3\xA9"),
         "\"a\xC3\xA9\""},
        {tcPChar, std::string("p"), calcAdd, tcString, std::string("q"), "\"pq\""},
        {tcVariant, 7, calcDivide, tcVariant, 2, "Integer:3"},
        {tcVariant, 7, calcDivide, tcDouble, 2.0L, "Double:3.5"},
        {tcVariant, INT_MAX, calcAdd, tcS32, 1, "Int64:2147483648"},
        {tcVariant, std::string("ab"), calcAdd, tcString, std::string("cd"), "String:abcd"},
        {tcS32, 1, 10, tcS32, 1, "erInvalidOpcodeParameter"},
    };
    // The rows show shift counts reduced modulo the width, so S32 1 << 33 and S64 1 << 65 are both
    // 2. S32 right shifts fill with zeros, so -1 >> 28 is 15. A Char operand counts as its code,
    // so 5 + 'A' is 70, and U32 7 and 0x100000003 keeps the low bits, 3.
    ValueFixture values;
    // A Variant destination changes type with the result. Two Integers give Integer 3 for 7 / 2, a
    // Double operand gives Double 3.5, and INT_MAX + 1 becomes Int64 2147483648 instead of
    // wrapping as S32 does.
    for (const auto& c : cases) {
        Slot& destination = values.make(c.destination, c.left);
        // Currency results keep their four-decimal scale, so 1.5 × 2.0 is 3 rather than being
        // scaled twice, and 1 / 3 gives 0.3333. Real overflow, such as 1e308 × 10 into Double or
        // 3e38 × 10 into Single, raises a math error.
        const Slot& source = values.make(c.source, c.right);
        EXPECT_EQ(outcome(
                      [&] {
                          // The last row passes a bare operation number that the runtime rejects
                          // with erInvalidOpcodeParameter instead of raising.
                          return calculate(c.operation, destination.data(), destination.type(),
                                           source.data(), source.type());
                      },
                      destination),
                  c.expected)
            << typeCodeName(c.destination) << " op " << int(c.operation) << " "
            << typeCodeName(c.source);
    }
}

// The left type decides how both sides are read. U32 4294967295 equals S32 -1, yet S32 -1 < U32 1
// also holds, and S32 may be compared with a Double but not with an Extended. Strings compare byte
// by byte, so "Z" sorts before "a", and a string starting with byte C3 sorts after "z". A Variant
// holding "10" is above 9, so it compares as a number, not as text.
TEST(ValueOperations, ComparisonsFollowTheLeftType) {
    const struct {
        TypeCode left;
        Literal leftValue;
        std::uint8_t operation;
        TypeCode right;
        Literal rightValue;
        std::string expected;
    } cases[] = {
        {tcS32, 3, compareLess, tcExtended, 3.5L, "ErTypeMismatch"},
        {tcS32, 3, compareLess, tcDouble, 3.5L, "true"},
        {tcS32, -1, compareLess, tcU32, 1, "true"},
        {tcS32, 5, compareEqual, tcS64, 5, "true"},
        {tcU32, 4294967295LL, compareEqual, tcS32, -1, "true"},
        {tcU8, 65, compareEqual, tcString, std::string("A"), "true"},
        {tcU8, 200, compareGreater, tcS32, 100, "true"},
        {tcS8, -1, compareLess, tcS16, 1, "true"},
        {tcString, std::string("abc"), compareLess, tcString, std::string("abd"), "true"},
        {tcString, std::string("Z"), compareLess, tcString, std::string("a"), "true"},
        {tcString, std::string("\xC3\xA9"), compareGreater, tcString, std::string("z"), "true"},
        {tcChar, std::string("b"), compareGreaterEqual, tcString, std::string("a"), "true"},
        {tcWideString, std::string("a"), compareNotEqual, tcWideChar, std::string("a"), "false"},
        {tcDouble, 0.5L, compareLessEqual, tcCurrency, 0.5L, "true"},
        {tcCurrency, 1.5L, compareGreater, tcS32, 1, "true"},
        {tcVariant, std::string("10"), compareGreater, tcS32, 9, "true"},
        {tcVariant, 2, compareLess, tcDouble, 2.5L, "true"},
        {tcS32, 1, 8, tcS32, 1, "erInvalidOpcodeParameter"},
    };
    ValueFixture values;
    for (const auto& c : cases) {
        const Slot& left = values.make(c.left, c.leftValue);
        const Slot& right = values.make(c.right, c.rightValue);
        bool result = false;
        const ErrorCode code = compareValues(c.operation, left.data(), left.type(), right.data(),
                                             right.type(), result);
        // An error code takes the place of the boolean, since result only matters when ErNoError
        // is returned.
        EXPECT_EQ(code == ErNoError ? (result ? "true" : "false") : errorCodeName(code), c.expected)
            << typeCodeName(c.left) << " cmp " << int(c.operation) << " " << typeCodeName(c.right);
    }
}

// A null Variant on the left equals only another null. Against 1 it is unequal, and both < and >=
// are false, so no ordering holds.
TEST(ValueOperations, NullVariantsCompareOnlyEqualToNull) {
    ValueFixture values;
    Slot& null = values.make(values.type(tcVariant));
    *static_cast<Variant*>(null.data()) = Variant::null();
    const Slot& one = values.make(tcS32, 1);
    const struct {
        const Slot& right;
        std::uint8_t operation;
        bool expected;
    } cases[] = {{null, compareEqual, true},
                 {one, compareEqual, false},
                 {one, compareNotEqual, true},
                 {one, compareLess, false},
                 {one, compareGreaterEqual, false}};
    for (const auto& c : cases) {
        // result starts as the opposite of the expectation, so a call that never writes it fails
        // the check.
        bool result = !c.expected;
        ASSERT_EQ(compareValues(c.operation, null.data(), null.type(), c.right.data(),
                                c.right.type(), result),
                  ErNoError);
        EXPECT_EQ(result, c.expected) << int(c.operation);
    }
}

// A 16-bit set is combined in place. + is union (0110 | 0011 = 0111), - removes the right's
// members (0111 minus 0011 leaves 0100), and * is intersection. A second set type of the same size
// still counts as a different type, so combining across the two gives ErTypeMismatch.
TEST(ValueOperations, SetsCombineAndCompareWithTheirOwnType) {
    ValueFixture values;
    const TypeRec& setType = values.set(16);
    auto makeSet = [&](std::uint16_t bits) -> Slot& {
        Slot& slot = values.make(setType);
        *static_cast<std::uint16_t*>(slot.data()) = bits;
        return slot;
    };
    Slot& a = makeSet(0b0110);
    const Slot& b = makeSet(0b0011);
    ASSERT_EQ(calculate(calcAdd, a.data(), setType, b.data(), setType), ErNoError);
    EXPECT_EQ(ValueFixture::show(a), "set:0700");
    ASSERT_EQ(calculate(calcSubtract, a.data(), setType, b.data(), setType), ErNoError);
    EXPECT_EQ(ValueFixture::show(a), "set:0400");
    ASSERT_EQ(calculate(calcMultiply, a.data(), setType, makeSet(0b0100).data(), setType),
              ErNoError);
    EXPECT_EQ(ValueFixture::show(a), "set:0400");
    const TypeRec& otherSet = values.set(16);
    EXPECT_EQ(calculate(calcAdd, a.data(), setType, values.make(otherSet).data(), otherSet),
              ErTypeMismatch);

    // Set comparisons test containment: >= means the left contains the right and <= the reverse,
    // while a strict > is reported as ErTypeMismatch.
    const Slot& superset = makeSet(0b1110);
    const Slot& subset = makeSet(0b0110);
    const struct {
        const Slot& left;
        std::uint8_t operation;
        const Slot& right;
        std::string expected;
    } comparisons[] = {
        {superset, compareGreaterEqual, subset, "true"},
        {subset, compareGreaterEqual, superset, "false"},
        {subset, compareLessEqual, superset, "true"},
        {subset, compareEqual, makeSet(0b0110), "true"},
        {subset, compareNotEqual, superset, "true"},
        {subset, compareGreater, superset, "ErTypeMismatch"},
    };
    for (const auto& c : comparisons) {
        bool result = false;
        const ErrorCode code =
            compareValues(c.operation, c.left.data(), setType, c.right.data(), setType, result);
        EXPECT_EQ(code == ErNoError ? (result ? "true" : "false") : errorCodeName(code), c.expected)
            << int(c.operation);
    }

    // compareElementOf takes an integer on the left and the set on the right. 2 is bit 2 of
    // 0b1110, so it is a member, while 16 lies beyond the 16 bits and gives erOutofRecordRange
    // instead of false.
    bool result = false;
    EXPECT_EQ(compareValues(compareElementOf, values.make(tcS32, 2).data(), values.type(tcS32),
                            superset.data(), setType, result),
              ErNoError);
    EXPECT_TRUE(result);
    EXPECT_EQ(compareValues(compareElementOf, values.make(tcS32, 16).data(), values.type(tcS32),
                            superset.data(), setType, result),
              erOutofRecordRange);
}

// In these cases a nonzero number alone decides equality, even when only one side has an object.
// With number zero, the code pointer decides and the object pointer is ignored. Procedural values
// have no order, so < gives ErTypeMismatch.
TEST(ValueOperations, ProceduralValuesAreEqualByNumberOrHostMethod) {
    ValueFixture values;
    const TypeRec& procType = values.type(tcProcPtr);
    int object = 0;
    int otherObject = 0;
    int method = 0;
    auto make = [&](std::uint32_t number, void* self, void* code) -> Slot& {
        Slot& slot = values.make(procType);
        *static_cast<ProcPtrValue*>(slot.data()) = {number, self, code};
        return slot;
    };
    const struct {
        Slot& left;
        Slot& right;
        bool equal;
    } cases[] = {
        {make(3, nullptr, nullptr), make(3, &object, nullptr), true},
        {make(3, nullptr, nullptr), make(4, nullptr, nullptr), false},
        {make(0, &object, &method), make(0, &otherObject, &method), true},  // objects do not count
        {make(0, &object, &method), make(0, &object, nullptr), false},
    };
    for (const auto& c : cases) {
        bool result = false;
        ASSERT_EQ(
            compareValues(compareEqual, c.left.data(), procType, c.right.data(), procType, result),
            ErNoError);
        EXPECT_EQ(result, c.equal);
    }
    bool result = false;
    EXPECT_EQ(compareValues(compareLess, cases[0].left.data(), procType, cases[0].right.data(),
                            procType, result),
              ErTypeMismatch);
}

// The export name, not only the type code, picks the Variant type: a U8 named BOOLEAN becomes
// varBoolean and a Double named TDATETIME becomes varDate. No data and no type give a Null
// variant, and a class value gives no variant at all.
TEST(ValueOperations, VariantsComeFromValuesByTheirTypeNames) {
    ValueFixture values;
    const TypeRec& boolean = values.type(tcU8, "BOOLEAN");
    const TypeRec& date = values.type(tcDouble, "TDATETIME");
    Slot& flag = values.make(boolean);
    *static_cast<std::uint8_t*>(flag.data()) = 1;
    Slot& when = values.make(date);
    *static_cast<double*>(when.data()) = 2.5;
    EXPECT_EQ(toVariant(flag.data(), &boolean)->type(), varBoolean);
    EXPECT_EQ(toVariant(when.data(), &date)->type(), varDate);
    EXPECT_EQ(toVariant(nullptr, nullptr)->type(), varNull);
    EXPECT_FALSE(toVariant(values.make(values.type(tcClass)).data(), &values.type(tcClass)));

    const TypeRec& element = values.type(tcS32);
    const TypeRec& fixed = values.staticArray(element, 3);
    Slot& array = values.make(fixed);
    // Elements hold 0, 10 and 20, so reading element 2 as 20 checks both the count and the order
    // of the converted array.
    for (int i = 0; i < 3; ++i)
        static_cast<std::int32_t*>(array.data())[i] = 10 * i;
    const auto converted = toVariant(array.data(), &fixed);
    ASSERT_TRUE(converted && converted->isArray());
    EXPECT_EQ(converted->arrayLength(), 3u);
    EXPECT_EQ(converted->element(2).toInteger(), 20);
}

// A pointer slot holds the target's data, its type record and a flag. Reads, writes and assignment
// go through to the target, so writing 42 through the pointer changes target, and copying from the
// pointer yields the target's value. A default pointer has no target: reading or copying from it
// raises, while writing returns false.
TEST(ValueOperations, PointersStandForTheirTargets) {
    ValueFixture values;
    Slot& target = values.make(tcS32, 41);
    const TypeRec& pointerType = values.type(tcPointer);
    Slot& pointer = values.make(pointerType);
    *static_cast<PointerValue*>(pointer.data()) = {target.data(), &target.type(), false};
    EXPECT_EQ(getIntValue(pointer.data(), pointerType), 41);
    EXPECT_TRUE(setIntValue(pointer.data(), pointerType, 42));
    EXPECT_EQ(ValueFixture::show(target), "42");
    Slot& copy = values.make(values.type(tcS64));
    EXPECT_EQ(assignValue(copy.data(), copy.type(), pointer.data(), pointerType), ErNoError);
    EXPECT_EQ(ValueFixture::show(copy), "42");

    Slot& empty = values.make(pointerType);
    EXPECT_THROW(getIntValue(empty.data(), pointerType), HostException);
    EXPECT_FALSE(setIntValue(empty.data(), pointerType, 1));
    EXPECT_THROW(assignValue(copy.data(), copy.type(), empty.data(), pointerType), HostException);
}

// After the String source is replaced, the PChar still reads "kept", so what it holds does not
// follow later changes to the String. The inner block only ends the name text; the slot stays on
// the fixture's stack.
TEST(ValueOperations, PCharKeepsTheCharactersItWasMadeFrom) {
    ValueFixture values;
    Slot& pchar = values.make(values.type(tcPChar));
    {
        Slot& text = values.make(tcString, std::string("kept"));
        ASSERT_EQ(assignValue(pchar.data(), pchar.type(), text.data(), text.type()), ErNoError);
        *static_cast<ScriptString*>(text.data()) = ScriptString("changed");
    }
    EXPECT_STREQ(static_cast<const PCharValue*>(pchar.data())->chars, "kept");
    // A Char source also works, giving a one-character terminated text.
    const Slot& number = values.make(tcChar, std::string("n"));
    ASSERT_EQ(assignValue(pchar.data(), pchar.type(), number.data(), number.type()), ErNoError);
    EXPECT_STREQ(static_cast<const PCharValue*>(pchar.data())->chars, "n");
}

}  // namespace
}  // namespace tarn::script::runtime
