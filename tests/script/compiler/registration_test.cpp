/*
 * Checks how a host registers routines, types, constants and variables into the system tables
 * before a script compiles. Each fixture test gets a fresh SystemTables whose registration writes
 * into its tables, and the tests read those tables back to check names, parameter modes, open
 * array types and type numbers. Failures surface as CompilerException messages captured by
 * failureOf, and a failed declaration must leave the tables as it found them. On a PascalCompiler
 * the same calls work only during an OnUses run, where declared variables later take part in the
 * compiler's unused-variable hints.
 */
#include "script/compiler/registration.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler_fixture.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/compiler_exception.h"

namespace tarn::script::compiler {
namespace {

// The message of the CompilerException that `declare` raises, or "" when it raises none.
template <typename Declare>
std::string failureOf(Declare declare) {
    try {
        declare();
    } catch (const CompilerException& failure) {
        return failure.what();
    }
    return "";
}

// Each test builds a new system_, so declarations never carry over between tests and type numbers
// start from the same point.
class Registering : public testing::Test {
protected:
    Registration& host() { return system_.registration; }
    std::size_t typeCount() const { return system_.tables.types.size(); }

    SystemTables system_;
};

// With no OnUses run active, registering and looking up on the compiler both throw, and tables()
// is null.
TEST(RegistrationOutsideARun, Fails) {
    PascalCompiler compiler;
    const std::string outside = "This function can only be called from within the OnUses event";
    EXPECT_EQ(failureOf([&] { compiler.declareVariable("x", nullptr); }), outside);
    EXPECT_EQ(failureOf([&] { compiler.findType("Byte"); }), outside);
    EXPECT_EQ(failureOf([&] { compiler.declareHostFunction("procedure P;"); }), outside);
    EXPECT_EQ(compiler.tables(), nullptr);
}

// The import declaration holds one byte for the result kind, 1 for a function and 0 for a
// procedure, then one byte per parameter, 1 for var or out and 0 otherwise. Readln gives "\1\0".
// Modes gives "\0", then 0 and 0 for a and const b, then 1, 1, 1 for c, d and e.
TEST_F(Registering, RoutinesFromTheShortGrammar) {
    const RegProc& readln =
        host().declareBuiltinFunction("function Readln(question: string): string;");
    EXPECT_EQ(readln.name.upper, "READLN");
    EXPECT_EQ(readln.name.written, "Readln");
    EXPECT_EQ(readln.importDeclaration, std::string("\1\0", 2));
    EXPECT_EQ(readln.parameters.result, &system_.type("string"));
    EXPECT_TRUE(readln.exportName);
    EXPECT_EQ(readln.procedureNumber, -1);
    // Lookup is by NameKey, so the lower-case "readln" finds the routine declared as "Readln".
    EXPECT_EQ(system_.tables.findRoutine(NameKey("readln")), &readln);

    const RegProc& modes = host().declareBuiltinFunction(
        "procedure Modes(a: Byte; const b: Byte; var c, d: Char; out e: string)");
    EXPECT_EQ(modes.importDeclaration, std::string("\0\0\0\1\1\1", 6));

    // The short grammar rejects open arrays, a missing closing semicolon, constructors and
    // parameters without a type. The message ends with the routine's name, which is empty when the
    // text fails before a name is read.
    for (const auto& failing : {
             std::pair{"function F(a: NoSuchType): Byte;", "Unable to register function F"},
             std::pair{"function G(a: array of Byte): Byte;", "Unable to register function G"},
             std::pair{"function H(a: Byte)", "Unable to register function H"},
             std::pair{"constructor Create;", "Unable to register function "},
             std::pair{"procedure", "Unable to register function "},
             std::pair{"procedure P(a);", "Unable to register function P"},
         })
        EXPECT_EQ(failureOf([&] { host().declareBuiltinFunction(failing.first); }), failing.second)
            << failing.first;
}

// Open array parameters get a shared type named "!OPENARRAYOF" plus a tag for the element: S32 for
// Integer, which resolves to LongInt; CONST for array of const, with a ___Pointer element;
// RECORD_TRECT for TRect; and U16 for Word. An untyped const parameter has a null type. The import
// bytes follow the short grammar's rule: 1 for the function, then 1 only for var s5.
TEST_F(Registering, RoutinesFromTheFullGrammar) {
    host().declareTypeFromText("TRect", "record Left, Top, Right, Bottom: Integer; end;");
    const RegProc& routine = host().declareHostFunction(
        "function Many(a: array of Integer; b: array of const; c: const; var s5: string; "
        "r: array of TRect; w: array of Word): Boolean; stdcall;");
    const auto& parameters = routine.parameters.parameters;
    ASSERT_EQ(parameters.size(), 6u);
    EXPECT_EQ(parameters[0].type->name.upper, "!OPENARRAYOFS32");
    EXPECT_EQ(parameters[0].type->as<ArrayType>()->element, &system_.type("LongInt"));
    EXPECT_TRUE(parameters[0].type->exported);
    EXPECT_EQ(parameters[1].type->name.upper, "!OPENARRAYOFCONST");
    EXPECT_EQ(parameters[1].type->as<ArrayType>()->element, &system_.type("___Pointer"));
    EXPECT_EQ(parameters[2].type, nullptr);
    EXPECT_EQ(parameters[4].type->name.upper, "!OPENARRAYOFRECORD_TRECT");
    EXPECT_EQ(parameters[5].type->name.upper, "!OPENARRAYOFU16");
    EXPECT_EQ(routine.importDeclaration, std::string("\1\0\0\0\1\0\0", 7));

    // Open array types are shared.
    const RegProc& other = host().declareHostFunction("procedure Other(x: array of LongInt);");
    // Integer and LongInt name the same type, so the second open array reuses the first one's type
    // object rather than adding another.
    EXPECT_EQ(other.parameters.parameters[0].type, parameters[0].type);

    // In this grammar the failure message carries the whole text rather than only the name.
    const std::string unknown = "procedure Bad(a: array of Word; b: Unknown);";
    EXPECT_EQ(failureOf([&] { host().declareHostFunction(unknown); }),
              "Unable to register function " + unknown);
    const std::string enumeration = "procedure Bad(a: array of Boolean);";
    EXPECT_EQ(failureOf([&] { host().declareHostFunction(enumeration); }),
              "Unable to register function " + enumeration);
    // An open array of objects needs TObject.
    host().declareClass(nullptr, "TThing");
    const std::string objects = "procedure Bad(a: array of TThing);";
    EXPECT_EQ(failureOf([&] { host().declareHostFunction(objects); }),
              "Unable to register function " + objects);
}

// Each failing text gets partway before it fails. The enumeration and the record's inline
// enumeration (x, y) would add constants, and the routine would add an open array of Single; none
// of it may remain.
TEST_F(Registering, AFailedTextLeavesNothingBehind) {
    const std::size_t types = typeCount();
    const std::size_t constants = system_.tables.constants.size();
    const std::size_t routines = system_.tables.routines.size();
    EXPECT_EQ(failureOf([&] { host().declareTypeFromText("E", "(a, b, !)"); }),
              "Unable to register type E");
    EXPECT_EQ(failureOf([&] { host().declareTypeFromText("R", "record a: (x, y); b: Nope; end"); }),
              "Unable to register type R");
    EXPECT_EQ(
        failureOf([&] { host().declareHostFunction("procedure P(a: array of Single; b: Nope);"); }),
        "Unable to register function procedure P(a: array of Single; b: Nope);");
    EXPECT_EQ(typeCount(), types);
    EXPECT_EQ(system_.tables.constants.size(), constants);
    EXPECT_EQ(system_.tables.routines.size(), routines);
    EXPECT_EQ(system_.tables.findConstant(NameKey("x")), nullptr);
    EXPECT_EQ(host().findType("!OPENARRAYOFSINGLE"), nullptr);
    // The numbering is untouched: the next used type gets the next number.
    EXPECT_EQ(system_.tables.types.use(host().declareTypeFromText("T", "array of Single")).number,
              21);
}

// The five enumeration items become constants numbered 0 to 4 in unit System, so highest is 4 and
// csReading holds 1. An offset of -1 marks a type with no position in script source. A set of five
// items needs five bits, which fit in one byte.
TEST_F(Registering, TypesFromText) {
    Type& state = host().declareTypeFromText(
        "TComponentStateE", "(csLoading, csReading, csWriting, csDestroying, csDesigning)");
    EXPECT_EQ(state.as<EnumType>()->highest, 4u);
    EXPECT_EQ(state.position.offset, -1);
    const Constant& reading = *system_.tables.findConstant(NameKey("CSREADING"));
    EXPECT_EQ(&reading.value.type(), &state);
    EXPECT_EQ(reading.value.integer(), 1);
    EXPECT_EQ(reading.unit, "System");

    const SetType* set =
        host().declareTypeFromText("TComponentState", "set of TComponentStateE").as<SetType>();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->bitCount(), 5u);
    EXPECT_EQ(set->byteSize(), 1u);

    const RecordType* rect =
        host()
            .declareTypeFromText("TRect", "record Left, Top, Right, Bottom: Integer; end;")
            .as<RecordType>();
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->fields.size(), 4u);
    EXPECT_EQ(rect->fields[3].name.written, "Bottom");
    EXPECT_EQ(rect->fields[3].type, &system_.type("LongInt"));

    const ProceduralType* help =
        host()
            .declareTypeFromText(
                "THelpEvent",
                "function (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean")
            .as<ProceduralType>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parameters.parameters.size(), 3u);
    EXPECT_EQ(help->parameters.parameters[2].mode, ParameterMode::Var);
    EXPECT_EQ(help->parameters.result, &system_.type("Boolean"));

    // A plain type name yields a link, and looking up "THandle" in any letter case follows it to
    // LongInt.
    Type& handle = host().declareTypeFromText("THANDLE", "Longint");
    EXPECT_EQ(handle.code(), tcTypeLink);
    EXPECT_EQ(&system_.type("THandle"), &system_.type("LongInt"));

    const StaticArrayType* buffer =
        host().declareTypeFromText("TBuffer", "array [1..3] of Byte").as<StaticArrayType>();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->low, 1);
    EXPECT_EQ(buffer->count, 3u);

    // A trailing token after a complete type makes the whole text fail.
    EXPECT_EQ(failureOf([&] { host().declareTypeFromText("X", "Byte Byte"); }),
              "Unable to register type X");
}

// The registered type takes the code's kind, but the base type for tcDouble stays Double. Codes of
// structured or internal kinds, and values outside the known codes, are refused.
TEST_F(Registering, BaseTypesAndAliases) {
    Type& date = host().addBaseType("TDateTime", tcDouble);
    EXPECT_EQ(date.code(), tcDouble);
    EXPECT_EQ(&system_.tables.types.baseType(tcDouble), &system_.type("Double"));
    EXPECT_NE(host().addBaseType("TEmpty", tcEnum).as<EnumType>(), nullptr);
    EXPECT_NE(host().addBaseType("TCallback", tcProcPtr).as<ProceduralType>(), nullptr);
    for (const std::uint8_t code :
         {std::uint8_t{tcRecord}, std::uint8_t{tcArray}, std::uint8_t{tcSet}, std::uint8_t{tcClass},
          std::uint8_t{tcTypeLink}, std::uint8_t{tcReturnAddress}, std::uint8_t{200}})
        EXPECT_EQ(failureOf([&] { host().addBaseType("TBad", code); }),
                  "Unable to register type TBad")
            << int(code);

    // Integer already resolves to LongInt, so the alias links straight to LongInt, and findType
    // follows the link case-insensitively. A null type and an unknown name give the same message.
    Type& alias = host().addTypeAliasByName("TColor", "Integer");
    EXPECT_EQ(alias.as<TypeLink>()->target, &system_.type("LongInt"));
    EXPECT_EQ(host().findType("tcolor"), &system_.type("LongInt"));
    EXPECT_EQ(failureOf([&] { host().addTypeAlias("T", nullptr); }), "Invalid Type");
    EXPECT_EQ(failureOf([&] { host().addTypeAliasByName("T", "Nope"); }), "Invalid Type");
}

// setIntegerValue fits the value to the constant's type. For example, 300 in a Byte wraps to 44
// (300 - 256), 200 in a ShortInt to -56, and -1 in a LongWord to 4294967295. A Currency stores 3
// scaled by 10000 as 30000, while Single and Extended keep the value as a real. String and Variant
// constants take no integer.
TEST_F(Registering, ConstantsAndTheirValues) {
    const auto declared = [&](const char* type, std::int32_t value) {
        Constant& constant = host().declareConstantByTypeName("c", type);
        constant.setIntegerValue(value);
        return constant.value;
    };
    EXPECT_EQ(declared("Byte", 300).integer(), 44);
    EXPECT_EQ(declared("ShortInt", 200).integer(), -56);
    EXPECT_EQ(declared("LongWord", -1).integer(), 4294967295);
    EXPECT_EQ(declared("Int64", -1).integer(), -1);
    EXPECT_EQ(declared("Char", 65).integer(), 65);
    EXPECT_EQ(declared("Boolean", 1).integer(), 1);
    EXPECT_EQ(declared("Currency", 3).integer(), 30000);
    EXPECT_EQ(declared("Single", 300).real(), 300.0L);
    EXPECT_EQ(declared("Extended", -7).real(), -7.0L);
    EXPECT_EQ(failureOf([&] { declared("string", 1); }), "Constant Value Type Mismatch");
    EXPECT_EQ(failureOf([&] { declared("Variant", 1); }), "Constant Value Type Mismatch");

    // A new string constant starts with no bytes.
    Constant& empty = host().declareConstantByTypeName("s", "string");
    EXPECT_EQ(empty.value.bytes(), "");
    // A host may store a value directly, such as an Extended bit pattern.
    Constant& nan = host().declareConstantByTypeName("NaN", "extended");
    const ExtendedBytes quietNaN = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF};
    // Assigning the value directly keeps the constant's type, and a later lookup reads back the
    // stored bytes.
    nan.value = ConstantValue::ofExtendedBytes(nan.value.type(), quietNaN);
    EXPECT_EQ(system_.tables.findConstant(NameKey("NAN"))->value.extendedBytes(), quietNaN);

    // A null type and an unknown type name fail alike, and the message names the constant.
    EXPECT_EQ(failureOf([&] { host().declareConstant("k", nullptr); }),
              "Unable to register constant k");
    EXPECT_EQ(failureOf([&] { host().declareConstantByTypeName("k", "Nope"); }),
              "Unable to register constant k");
}

// Declaring a variable sets its export name to the upper-case name and leaves it unused. Its
// record type becomes used and takes number 21, the same number the first used type gets in
// AFailedTextLeavesNothingBehind.
TEST_F(Registering, Variables) {
    Type& record = host().declareTypeFromText("TPair", "record a: Byte; b: Word; end;");
    Variable& pair = host().declareVariable("Pair", &record);
    EXPECT_EQ(pair.exportName, "PAIR");
    EXPECT_FALSE(pair.used);
    EXPECT_EQ(record.number, 21);
    EXPECT_EQ(system_.tables.findGlobal(NameKey("pair")), &pair);

    // A bound variable starts as used. With an unknown type it returns false and adds nothing
    // rather than throwing, unlike declareVariableByTypeName.
    EXPECT_TRUE(host().declareBoundVariable("Memo1", "TPair"));
    EXPECT_TRUE(system_.tables.findGlobal(NameKey("MEMO1"))->used);
    EXPECT_FALSE(host().declareBoundVariable("Memo2", "TMemo"));
    EXPECT_EQ(system_.tables.findGlobal(NameKey("MEMO2")), nullptr);
    EXPECT_EQ(failureOf([&] { host().declareVariableByTypeName("v", "Nope"); }),
              "Invalid type for variable v");
}

// A variable the host declares but the script never uses gets a hint; a bound one does not.
TEST(RegisteredVariables, GetHintsOnlyWhenNotBound) {
    // The OnUses callback returns what the bound declaration returns, true here, so the unit is
    // accepted. Only Loose, which the script never uses, draws a hint.
    PascalCompiler compiler;
    compiler.setOnUses([](PascalCompiler& running, const std::string&) {
        running.declareVariableByTypeName("Loose", "Integer");
        return running.declareBoundVariable("Bound", "Integer");
    });
    ASSERT_TRUE(compiler.compileScript("begin end."));
    ASSERT_EQ(compiler.messageCount(), 1u);
    EXPECT_EQ(compiler.message(0).shortText(), "Variable 'LOOSE' never used");
}

}  // namespace
}  // namespace tarn::script::compiler
