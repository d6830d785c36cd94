/*
 * Checks the tables of the built-in SYSTEM unit and how PascalCompiler announces that unit to the
 * host. Most tests build a fresh SystemTables and read from it the numbered base types,
 * declaration order and aliases, constants, routine entries and COM interface records. The last
 * three tests run a full compile through the uses event. They check the order of announcements and
 * the message for a missing unit, the silent stop when the host refuses SYSTEM, and the error left
 * by a failing host declaration.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler_fixture.h"
#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {
namespace {

// The base types' numbers are bytes of every compiled container.
TEST(SystemUnit, NumbersTheBaseTypesInTheFixedOrder) {
    SystemTables system;
    // Listed by number, 0 to 20. This is not the declaration order checked in the next test:
    // ___Pointer gets 0 and Byte gets 20. Aliases such as Integer and Cardinal get no number.
    // Boolean and LongBool share the code tcEnum but keep numbers of their own.
    const std::vector<std::pair<const char*, std::uint8_t>> numbered = {
        {"___Pointer", tcPointer},
        {"!NotificationVariant", tcNotificationVariant},
        {"Variant", tcVariant},
        {"PChar", tcPChar},
        {"Currency", tcCurrency},
        {"Extended", tcExtended},
        {"Double", tcDouble},
        {"Single", tcSingle},
        {"Int64", tcS64},
        {"string", tcString},
        {"LongWord", tcU32},
        {"LongInt", tcS32},
        {"SmallInt", tcS16},
        {"Word", tcU16},
        {"ShortInt", tcS8},
        {"WideString", tcWideString},
        {"WideChar", tcWideChar},
        {"Char", tcChar},
        {"LongBool", tcEnum},
        {"Boolean", tcEnum},
        {"Byte", tcU8},
    };
    const std::vector<Type*>& types = system.tables.types.numbered();
    // The size check makes the list complete: no other type, such as TVariantArray, is numbered.
    ASSERT_EQ(types.size(), numbered.size());
    for (std::size_t number = 0; number < numbered.size(); ++number) {
        SCOPED_TRACE(numbered[number].first);
        EXPECT_EQ(types[number]->name.written, numbered[number].first);
        EXPECT_EQ(types[number]->code(), numbered[number].second);
        EXPECT_EQ(types[number]->number, static_cast<std::int32_t>(number));
        // Lookup by name reaches the very object held in the numbered list.
        EXPECT_EQ(&system.type(numbered[number].first), types[number]);
    }
}

TEST(SystemUnit, DeclaresTheTypesInTheirOrder) {
    SystemTables system;
    const std::vector<std::string> firstTypes = {"Byte",
                                                 "Boolean",
                                                 "LongBool",
                                                 "Char",
                                                 "WideChar",
                                                 "WideString",
                                                 "ShortInt",
                                                 "Word",
                                                 "SmallInt",
                                                 "LongInt",
                                                 "___Pointer",
                                                 "LongWord",
                                                 "Integer",
                                                 "Cardinal",
                                                 "string",
                                                 "Int64",
                                                 "Single",
                                                 "Double",
                                                 "Extended",
                                                 "Currency",
                                                 "PChar",
                                                 "Variant",
                                                 "!NotificationVariant",
                                                 "TVariantArray"};
    // Only the first 24 declarations are compared; later ones, such as TVarType and TQXException
    // used below, are not checked here.
    ASSERT_GE(system.tables.types.size(), firstTypes.size());
    for (std::size_t i = 0; i < firstTypes.size(); ++i)
        EXPECT_EQ(system.tables.types.at(i).name.written, firstTypes[i]) << i;

    // Aliases resolve to the same Type object, so comparing types by address treats them as one.
    EXPECT_EQ(&system.type("Integer"), &system.type("LongInt"));
    EXPECT_EQ(&system.type("Cardinal"), &system.type("LongWord"));
    EXPECT_EQ(&system.type("TVarType"), &system.type("Word"));
    EXPECT_TRUE(system.type("Boolean").exported);
    // LongBool is an enumeration whose highest value is 2147483647, the largest 32-bit signed
    // integer.
    EXPECT_EQ(system.type("LongBool").as<EnumType>()->highest, 2147483647u);
    const ArrayType* variantArray = system.type("TVariantArray").as<ArrayType>();
    ASSERT_NE(variantArray, nullptr);
    EXPECT_EQ(variantArray->element, &system.type("Variant"));
    // A number of -1 marks a type outside the numbered list.
    EXPECT_EQ(variantArray->number, -1);
}

TEST(SystemUnit, DeclaresConstantsOfItsEnumerationsAndVariantTypes) {
    SystemTables system;
    // Gives the constant's integer value and type, or (-1, nullptr) after a failed expectation. A
    // missing constant then fails the comparisons below instead of dereferencing null.
    const auto value = [&](const char* name) {
        const Constant* constant = system.tables.findConstant(NameKey(name));
        EXPECT_NE(constant, nullptr) << name;
        return constant ? std::make_pair(constant->value.integer(), &constant->value.type())
                        : std::make_pair(std::int64_t{-1}, static_cast<Type*>(nullptr));
    };
    EXPECT_EQ(value("False"), std::make_pair(std::int64_t{0}, &system.type("Boolean")));
    EXPECT_EQ(value("True"), std::make_pair(std::int64_t{1}, &system.type("Boolean")));
    // Both variant constants are typed Word, the same object that TVarType aliases.
    EXPECT_EQ(value("varAny"), std::make_pair(std::int64_t{257}, &system.type("Word")));
    EXPECT_EQ(value("varByRef"), std::make_pair(std::int64_t{16384}, &system.type("Word")));
    EXPECT_EQ(value("ErNoError").first, 0);
    // erCustomError's value of 24 is also TQXException's highest value.
    EXPECT_EQ(value("erCustomError").first, 24);
    EXPECT_EQ(system.type("TQXException").as<EnumType>()->highest, 24u);
}

TEST(SystemUnit, DeclaresItsRoutinesWithTheirImportDeclarations) {
    SystemTables system;
    // Import declarations are compared byte for byte. The explicit lengths keep the embedded zero
    // bytes that constructing from a plain literal would cut off.
    const std::vector<std::pair<const char*, std::string>> routines = {
        {"!ASSIGNED", std::string("\1\0", 2)},
        {"!NOTIFICATIONVARIANTSET", std::string("\0\0\0", 3)},
        {"!NOTIFICATIONVARIANTGET", std::string("\1\0", 2)},
        {"INTTOSTR", std::string("\1\0", 2)},
        {"DELETE", std::string("\0\1\0\0", 4)},
        {"INSERT", std::string("\0\0\1\0", 4)},
        {"GETARRAYLENGTH", std::string("\1\1", 2)},
        {"SETARRAYLENGTH", std::string("\0\1\0", 3)},
        {"STRGET", std::string("\1\1\0", 3)},
        {"PI", std::string("\1", 1)},
        {"STRINGOFCHAR", std::string("\1\0\0", 3)},
        {"VARTYPE", std::string("\1\0", 2)},
        {"RAISELASTEXCEPTION", std::string("\0", 1)},
        {"SIZEOF", std::string("\1\0", 2)},
        {"IDISPATCHINVOKE", std::string("\1\0\0\0\0", 5)},
    };
    for (const auto& [name, declaration] : routines) {
        const RegProc* routine = system.tables.findRoutine(NameKey(name));
        ASSERT_NE(routine, nullptr) << name;
        EXPECT_EQ(routine->importDeclaration, declaration) << name;
        EXPECT_TRUE(routine->exportName) << name;
        EXPECT_EQ(routine->unit, "System") << name;
    }
    // Lookup ignores case, as IntToStr finding a routine written inttostr shows, but it does not
    // ignore the '!' prefix: Assigned is registered only as !ASSIGNED.
    EXPECT_EQ(system.tables.findRoutine(NameKey("Assigned")), nullptr);
    EXPECT_EQ(system.tables.findRoutine(NameKey("IntToStr"))->name.written, "inttostr");
    const RegProc& setLength = *system.tables.findRoutine(NameKey("SETARRAYLENGTH"));
    // SetArrayLength's first parameter has no type at all, while its second is LongInt.
    EXPECT_EQ(setLength.parameters.parameters[0].type, nullptr);
    EXPECT_EQ(setLength.parameters.parameters[1].type, &system.type("LongInt"));
    EXPECT_EQ(system.tables.findRoutine(NameKey("VarType"))->parameters.result,
              &system.type("Word"));
    const RegProc& invoke = *system.tables.findRoutine(NameKey("IDispatchInvoke"));
    // IDispatchInvoke's fourth parameter is an open array of Variant, registered as the exported
    // type !OPENARRAYOFVARIANT.
    const Type* openArray = invoke.parameters.parameters[3].type;
    EXPECT_EQ(openArray, system.tables.types.find(NameKey("!OPENARRAYOFVARIANT")));
    EXPECT_TRUE(openArray->exported);
    // No routine enters the procedure table before a script uses it.
    EXPECT_EQ(system.tables.procedures.size(), 1u);
}

TEST(SystemUnit, DeclaresTheComInterfaces) {
    SystemTables system;
    const Interface& unknown = system.registration.findInterface("IUnknown");
    const Interface& dispatch = system.registration.findInterface("IDispatch");
    const Interface& interface = system.registration.findInterface("IInterface");
    // The GUIDs are compared as raw bytes.
    const GuidBytes unknownGuid = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    const GuidBytes dispatchGuid = {0, 4, 2, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(unknown.guid, unknownGuid);
    // IInterface carries IUnknown's GUID but is a separate record with no parent, while IDispatch
    // names IUnknown as its parent.
    EXPECT_EQ(interface.guid, unknownGuid);
    EXPECT_EQ(dispatch.guid, dispatchGuid);
    EXPECT_EQ(dispatch.parent, &unknown);
    EXPECT_EQ(interface.parent, nullptr);
    EXPECT_EQ(unknown.methods.size(), 3u);
    EXPECT_EQ(dispatch.methods.size(), 4u);
    // IDispatch's first own method sits in slot 3, after IUnknown's three. IDispatch's type is
    // exported and IUnknown's is not, and the type table holds the same object as the interface
    // record.
    EXPECT_EQ(dispatch.slotNumber(0), 3u);
    EXPECT_TRUE(dispatch.type->exported);
    EXPECT_FALSE(unknown.type->exported);
    EXPECT_EQ(system.tables.types.find(NameKey("IDispatch")), dispatch.type);
}

// The host's uses event runs right after the SYSTEM names, with "System" as current unit, and
// then for each new unit of a uses clause.
TEST(SystemUnit, IsAnnouncedToTheHostBeforeTheScriptUnits) {
    PascalCompiler compiler;
    std::vector<std::string> calls;
    // Each call records the unit name it is given (upper case) next to the current unit name (as
    // written). It declares a type named T plus the unit name, so the script's TEXTRA and TOTHER
    // resolve, and it refuses only MISSING.
    compiler.setOnUses([&](PascalCompiler& running, const std::string& unit) {
        calls.push_back(unit + "/" + running.currentUnitName());
        // The SYSTEM names must already exist during every call, including the first.
        EXPECT_NE(running.findType("TVariantArray"), nullptr);
        running.declareTypeFromText("T" + unit, "Byte");
        return unit != "MISSING";
    });
    EXPECT_TRUE(
        compiler.compileScript("uses Extra, extra, System, Other; var a: TEXTRA; "
                               "b: TOTHER; begin end."));
    // Extra and extra count as one unit and System is not announced a second time, so there are
    // exactly three calls; afterwards the current unit name is empty again.
    EXPECT_EQ(calls, (std::vector<std::string>{"SYSTEM/System", "EXTRA/Extra", "OTHER/Other"}));
    EXPECT_EQ(compiler.currentUnitName(), "");

    // The refusal of MISSING becomes a single error at column 6, where the unit name starts in the
    // uses clause.
    EXPECT_FALSE(compiler.compileScript("uses Missing; begin end."));
    ASSERT_EQ(compiler.messageCount(), 1u);
    EXPECT_EQ(compiler.message(0).fullText(),
              "[Error] (1:6): Unit 'Missing' not found or contains errors");
}

TEST(SystemUnit, EndsTheRunSilentlyWhenTheHostRefusesIt) {
    PascalCompiler compiler;
    // Refusing SYSTEM fails the compile with no message at all, unlike the refusal of a script
    // unit above.
    compiler.setOnUses([](PascalCompiler&, const std::string&) { return false; });
    EXPECT_FALSE(compiler.compileScript("begin end."));
    EXPECT_EQ(compiler.messageCount(), 0u);
}

TEST(SystemUnit, TurnsAHostExceptionIntoAnError) {
    PascalCompiler compiler;
    // The failing declaration inside the event is reported as an error positioned at System(1:1).
    // The unit name set before the run is back to Main afterwards.
    compiler.setCurrentUnitName("Main");
    compiler.setOnUses([](PascalCompiler& running, const std::string&) {
        running.declareVariableByTypeName("v", "NoSuchType");
        return true;
    });
    EXPECT_FALSE(compiler.compileScript("begin end."));
    ASSERT_EQ(compiler.messageCount(), 1u);
    EXPECT_EQ(compiler.message(0).fullText(), "[Error] System(1:1): Invalid type for variable v");
    EXPECT_EQ(compiler.currentUnitName(), "Main");
}

}  // namespace
}  // namespace tarn::script::compiler
