/*
 * Checks constant folding: expressions are read with ConstantExpressionReader over system tables
 * plus host constants that literals cannot express. Each result is described as "Type value", and
 * each CompileError is turned into the wording of its kind. Further cases call the fold functions
 * directly, and the last one compiles whole constant declarations.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "compiler_fixture.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/constant_arithmetic.h"
#include "script/compiler/constant_expression.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// A value as "Type value": integers in decimal, reals with ten digits, strings quoted, wide
// strings and sets as their code units and bytes.
std::string describe(const ConstantValue& value) {
    // The written type name starts the description, so the string type shows as lower-case
    // "string".
    std::string text = value.type().name.written + " ";
    switch (value.code()) {
        case tcSingle:
        case tcDouble:
        case tcExtended: {
            char buffer[64];
            // Ten significant digits with trailing zeros dropped, so 3.5 prints as "3.5" and 3.0
            // as "3".
            std::snprintf(buffer, sizeof buffer, "%.10Lg", value.real());
            return text + buffer;
        }
        case tcString:
            return text + "'" + value.bytes() + "'";
        case tcWideString:
            for (const char16_t unit : value.wideText())
                text += std::to_string(unit) + ",";
            return text;
        case tcSet:
            // A set is listed as its bytes, each cast to unsigned so that a high bit prints as
            // 128, not -128.
            for (const char byte : value.bytes())
                text += std::to_string(static_cast<unsigned char>(byte)) + ",";
            return text;
        default:
            // Booleans, chars and currencies fall here too. Currency shows its stored integer,
            // which the cases put at ten thousand times the value: c15 holds 15000 and compares
            // equal to 1.5.
            return text + std::to_string(value.integer());
    }
}

// Builds a message carrying only the kind, so its short text is the wording the error tables
// expect.
std::string errorText(ErrorKind kind) {
    CompilerMessage message;
    message.kind = static_cast<std::uint8_t>(kind);
    return message.shortText();
}

// Host constants of the types that literals cannot give.
class ConstantFolding : public testing::Test {
protected:
    // setIntegerValue stores the value in the type's own terms, so Currency c2 means 2 (c15 * c2
    // folds to 30000, which is 3.0). ofInteger stores the raw integer, so c15 means 1.5.
    ConstantFolding() {
        Registration& host = system_.registration;
        host.declareConstantByTypeName("b200", "Byte").setIntegerValue(200);
        host.declareConstantByTypeName("sMin", "ShortInt").setIntegerValue(-128);
        host.declareConstantByTypeName("one", "Single").setIntegerValue(1);
        host.declareConstantByTypeName("c15", "Currency").value =
            ConstantValue::ofInteger(system_.type("Currency"), 15000);
        host.declareConstantByTypeName("c2", "Currency").setIntegerValue(2);
        Type& set = host.declareTypeFromText("TSmall", "set of Byte");
        host.declareConstant("s12", &set).value = ConstantValue::ofBytes(set, bits({1, 2}));
        host.declareConstant("s23", &set).value = ConstantValue::ofBytes(set, bits({2, 3}));
    }

    // Builds a 32-byte set image in which member m sets bit m % 8 of byte m / 8, so members must
    // lie in 0..255. For example, {1, 2} gives a first byte of 6 and {2, 3} gives 12.
    static std::string bits(std::initializer_list<int> members) {
        std::string bytes(32, '\0');
        for (const int member : members)
            bytes[std::size_t(member / 8)] = char(bytes[std::size_t(member / 8)] | 1 << member % 8);
        return bytes;
    }

    // The described value of a constant expression, or the text of its error.
    std::string evaluate(const std::string& expression) {
        try {
            TokenCursor cursor(expression);
            const ConstantValue value = ConstantExpressionReader(cursor, system_.tables).read();
            // Tokens left after the value mean the reader stopped early, so a result is accepted
            // only when the whole text was consumed.
            if (!cursor.is(tkEndOfFile)) return "not read to the end";
            return describe(value);
        } catch (const CompileError& error) {
            return errorText(error.kind);
        }
    }

    SystemTables system_;
};

struct Case {
    const char* expression;
    const char* result;
};

// Each failing case prints its expression, so one bad case does not hide the others.
void expectAll(const std::vector<Case>& cases, const std::function<std::string(const char*)>& run) {
    for (const Case& c : cases)
        EXPECT_EQ(run(c.expression), c.result) << c.expression;
}

// An integer result keeps the type of the left operand and wraps to its width. For example, b200 +
// 100 = 300 wraps to Byte 44, b200 * b200 = 40000 gives Byte 64, and 1 + 4294967296 stays LongInt
// 1. Literals take LongInt, then LongWord, then Int64 as they grow, and `/` between integers
// divides like `div`.
TEST_F(ConstantFolding, IntegersWrapInTheLeftType) {
    expectAll(
        {
            {"2 * 3 + 1", "LongInt 7"},
            {"10 / 4", "LongInt 2"},
            {"10 div 4", "LongInt 2"},
            {"-7 div 2", "LongInt -3"},
            {"-7 mod 2", "LongInt -1"},
            {"7 and 3", "LongInt 3"},
            {"4 or 1 xor 7", "LongInt 2"},
            {"2147483647 + 1", "LongInt -2147483648"},
            {"(-2147483647 - 1) div -1", "LongInt -2147483648"},
            {"(-2147483647 - 1) mod -1", "LongInt 0"},
            {"-(-2147483647 - 1)", "LongInt -2147483648"},
            {"1 + 4294967296", "LongInt 1"},
            {"3000000000", "LongWord 3000000000"},
            {"4294967295 + 1", "LongWord 0"},
            {"4294967295 div 2", "LongWord 2147483647"},
            {"4294967295 mod 10", "LongWord 5"},
            {"4294967296", "Int64 4294967296"},
            {"9223372036854775807 + 1", "Int64 -9223372036854775808"},
            {"(-9223372036854775807 - 1) div -1", "Int64 -9223372036854775808"},
            {"(-9223372036854775807 - 1) mod -1", "Int64 0"},
            {"99999999999999999999", "Int64 0"},
            {"$FF", "LongInt 255"},
            {"$FFFFFFFF", "LongWord 4294967295"},
            {"$FFFFFFFFFFFFFFFF", "Int64 -1"},
            {"not 0", "LongInt -1"},
            {"not 4294967295", "LongWord 0"},
            {"b200 + 100", "Byte 44"},
            {"b200 * b200", "Byte 64"},
            {"sMin div -1", "ShortInt -128"},
            {"sMin - 1", "ShortInt 127"},
        },
        [&](const char* e) { return evaluate(e); });
}

// The shift count is masked to the width of the left type, so shifting a LongInt by 32 does
// nothing and shifting an Int64 by 64 does nothing. Unary minus applies after `shr`: -1 shr 28 is
// -(1 shr 28) = 0, while (-1) shr 28 moves 0xFFFFFFFF to 15.
TEST_F(ConstantFolding, ShiftCountsAreMasked) {
    expectAll(
        {
            {"1 shl 31", "LongInt -2147483648"},
            {"1 shl 32", "LongInt 1"},
            {"1 shl 33", "LongInt 2"},
            {"-1 shr 28", "LongInt 0"},
            {"(-1) shr 28", "LongInt 15"},
            {"(-1) shr 32", "LongInt -1"},
            {"b200 shl 1", "Byte 144"},
            {"sMin shr 1", "ShortInt -64"},
            {"4294967296 shl 31", "Int64 -9223372036854775808"},
            {"4294967296 shl 64", "Int64 4294967296"},
            {"(-9223372036854775807) shr 63", "Int64 1"},
        },
        [&](const char* e) { return evaluate(e); });
}

// Mixing an integer with a real gives Extended on either side, and `div` on a real divides
// exactly. A Single on the left keeps Single. Currency wins over an integer even on the right: c15
// / 0.00003 = 50000, stored as 500000000.
TEST_F(ConstantFolding, RealsAndCurrencies) {
    expectAll(
        {
            {"1.5 * 2", "Extended 3"},
            {"2 * 1.5", "Extended 3"},
            {"7 / 2.0", "Extended 3.5"},
            {"7.0 div 2", "Extended 3.5"},
            {"1.5 - 2", "Extended -0.5"},
            {"one / 4", "Single 0.25"},
            {"one + c15", "Single 2.5"},
            {"c15 * c2", "Currency 30000"},
            {"c15 / c2", "Currency 7500"},
            {"c15 + 1", "Currency 25000"},
            {"1 + c15", "Currency 25000"},
            {"c15 * 0.5", "Currency 7500"},
            {"c15 / 4", "Currency 3750"},
            {"c15 / 0.00003", "Currency 500000000"},
        },
        [&](const char* e) { return evaluate(e); });
}

// A one-character literal is Char, while longer literals, '' and any `+` of literals give string.
// A code above 255 makes a WideChar, and joining it with text makes a WideString listed as UTF-16
// units. On sets, `+`, `*` and `-` give the union (14), the intersection (4) and the difference
// (2), and `>=` and `<=` test for supersets and subsets. Comparisons use values, not bit patterns,
// so 4294967295 > -1 is true.
TEST_F(ConstantFolding, TextSetsAndComparisons) {
    expectAll(
        {
            {"'ab' + 'c'", "string 'abc'"},
            {"'a' + 'b'", "string 'ab'"},
            {"'it''s'", "string 'it's'"},
            {"'x'#13'y'", "string 'x\ry'"},
            {"'a'", "Char 97"},
            {"#$41", "Char 65"},
            {"''", "string ''"},
            {"#$100", "WideChar 256"},
            {"'a'#$100", "WideString 97,256,"},
            {"'a' + #$100", "WideString 97,256,"},
            {"s12 + s23",
             "TSmall 14,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
            {"s12 * s23",
             "TSmall 4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
            {"s12 - s23",
             "TSmall 2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
            {"s12 + s23 >= s23", "Boolean 1"},
            {"s12 <= s23", "Boolean 0"},
            {"s12 = s12", "Boolean 1"},
            {"1 < 2", "Boolean 1"},
            {"4294967295 > -1", "Boolean 1"},
            {"1.5 > 1", "Boolean 1"},
            {"c15 = 1.5", "Boolean 1"},
            {"'abc' < 'abd'", "Boolean 1"},
            {"'b' >= 'ab'", "Boolean 1"},
            {"#200 > 'z'", "Boolean 1"},
            {"True = True", "Boolean 1"},
            {"True and False", "Boolean 0"},
            {"True or False", "Boolean 1"},
            {"True xor True", "Boolean 0"},
            {"1 < 2 = True", "Boolean 1"},
        },
        [&](const char* e) { return evaluate(e); });
}

// Division by zero is caught for integer, real and currency operands; a result or literal beyond
// its type's range gives a math error instead. The reader refuses ordering on Booleans and `>` on
// sets, and also refuses unary minus on Currency and `not` on Boolean, operands that the direct
// fold calls below accept.
TEST_F(ConstantFolding, FaultsAndMismatches) {
    expectAll(
        {
            {"1 div 0", "Divide by Zero"},
            {"4294967296 mod 0", "Divide by Zero"},
            {"b200 div (b200 - 200)", "Divide by Zero"},
            {"1.5 / 0", "Divide by Zero"},
            {"c15 / 0", "Divide by Zero"},
            {"1e4000 * 1e4000", "Math Error"},
            {"one * 1e300", "Math Error"},
            {"c15 * 1e300", "Math Error"},
            {"1e5000", "Math Error"},
            {"'a' - 'b'", "Type mismatch"},
            {"1.5 mod 2", "Type mismatch"},
            {"1.5 shl 2", "Type mismatch"},
            {"1 + 'a'", "Type mismatch"},
            {"'a' < 1", "Type mismatch"},
            {"True and 1", "Type mismatch"},
            {"False < True", "Type mismatch"},
            {"s12 > s23", "Type mismatch"},
            {"-'a'", "Type mismatch"},
            {"-c15", "Type mismatch"},
            {"not 1.5", "Type mismatch"},
            {"not False", "Type mismatch"},
        },
        [&](const char* e) { return evaluate(e); });
}

// Fold functions return either a value or an ErrorKind, with no exception thrown. `not` on Byte
// 200 gives 255 - 200 = 55. Converting ShortInt -128 to Word gives 65536 - 128 = 65408. `in` tests
// a member against the set's bits: 3 is in {2, 3} and 1 is not.
TEST_F(ConstantFolding, UnaryOperationsOfExpressions) {
    const FoldTypes types{system_.tables.booleanType, &system_.type("string"),
                          &system_.type("WideString")};
    const auto value = [&](const char* name) {
        return system_.tables.findConstant(NameKey(name))->value;
    };
    EXPECT_EQ(describe(foldNot(value("False"), types).value()), "Boolean 1");
    EXPECT_EQ(describe(foldNot(value("b200"), types).value()), "Byte 55");
    EXPECT_EQ(describe(foldNegate(value("c15")).value()), "Currency -15000");
    EXPECT_EQ(describe(foldNegate(value("one")).value()), "Single -1");
    EXPECT_EQ(foldNegate(value("s12")).failure(), ErrorKind::TypeMismatch);
    EXPECT_EQ(describe(foldConversion(value("b200"), system_.type("Char")).value()), "Char 200");
    EXPECT_EQ(describe(foldConversion(value("sMin"), system_.type("Word")).value()), "Word 65408");
    EXPECT_EQ(foldConversion(value("one"), system_.type("Char")).failure(),
              ErrorKind::TypeMismatch);
    Type& byte = system_.type("Byte");
    EXPECT_EQ(describe(foldBinary(BinaryOperation::In, ConstantValue::ofInteger(byte, 3),
                                  value("s23"), types)
                           .value()),
              "Boolean 1");
    EXPECT_EQ(describe(foldBinary(BinaryOperation::In, ConstantValue::ofInteger(byte, 1),
                                  value("s23"), types)
                           .value()),
              "Boolean 0");
}

// The values survive in the tables of a whole compile. Joining 'x' with '' gives Char 120, not
// string, and f folds 7 > 2.
TEST(ConstantDeclarations, KeepTheirFoldedValues) {
    std::vector<std::string> values;
    const CompileOutcome outcome = compile(
        "const a = 2 * 3 + 1; b = 10 / 4; c = 4294967296; d = 3000000000; e = 'x' + ''; "
        "f = a > b; g = 'ab'; begin end.",
        [&](SymbolTables& tables) {
            for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
                values.push_back(describe(tables.findConstant(NameKey(name))->value));
        });
    ASSERT_TRUE(outcome.succeeded) << outcome.firstError;
    EXPECT_EQ(values, (std::vector<std::string>{"LongInt 7", "LongInt 2", "Int64 4294967296",
                                                "LongWord 3000000000", "Char 120", "Boolean 1",
                                                "string 'ab'"}));
}

}  // namespace
}  // namespace tarn::script::compiler
