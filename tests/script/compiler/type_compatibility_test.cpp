/*
 * Checks isCompatible, the rule that decides whether a value of a source type may be assigned to a
 * target type, against a table of target and source pairs. A suite-wide SystemTables declares the
 * script types, a class chain and an interface once. Each parameterized case looks both types up
 * by name and checks the answer with ordinal mixing off and on. Two further tests cover null type
 * pointers and records declared in a compiled script.
 */
#include "script/compiler/type_compatibility.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "compiler_fixture.h"
#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {
namespace {

// Script types that stand for every kind the rule distinguishes; the fixture declares them.
constexpr const char* kDeclarations[][2] = {
    {"TEnum", "(One, Two)"},          {"TOther", "(Three)"},
    {"TRec", "record a: Byte; end;"}, {"TRec2", "record b, c: string; end;"},
    {"TSetByte", "set of Byte"},      {"TSetChar", "set of Char"},
    {"TBytes", "array of Byte"},      {"TInts", "array of Integer"},
    {"TStrings", "array of string"},  {"TStatic", "array [0..3] of Word"},
    {"TProc", "procedure(a: Byte)"},  {"TProc2", "procedure(a: Byte)"},
};

// One assignment "target := source" and its expected answers. The two flags are equal in every row
// except Integer from TEnum, TEnum from Byte and Boolean from Int64.
struct Case {
    const char* target;
    const char* source;
    bool compatible;
    bool withOrdinals;  // the result with ordinal mixing on, where it differs
};

// Lets gtest print a failing case as "Byte := Int64" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.target << " := " << c.source;
}

// One SystemTables is shared by all cases through a static member, built in SetUpTestSuite and
// dropped in TearDownTestSuite; the cases only read it.
class TypeCompatibility : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        system_ = std::make_unique<SystemTables>();
        // Each entry declares a name from its text, e.g. TSetByte from "set of Byte". TProc and
        // TProc2 share one signature, so the rows can show that procedural types match only
        // themselves.
        for (const auto& declaration : kDeclarations)
            system_->registration.declareTypeFromText(declaration[0], declaration[1]);
        // The class tree is TObject, then TComponent below it, then TControl below that, with
        // TStream as a second child of TObject. declareClass takes the parent by pointer, with
        // nullptr for the root.
        CompileTimeClass& object = system_->registration.declareClass(nullptr, "TObject");
        CompileTimeClass& component = system_->registration.declareClass(&object, "TComponent");
        system_->registration.declareClass(&component, "TControl");
        system_->registration.declareClass(&object, "TStream");
        system_->registration.declareTypeFromText("TComponentAlias", "TComponent");
        // IDispatch is looked up, not declared, so it must already exist in fresh tables; IMine
        // derives from it.
        Interface& dispatch = system_->registration.findInterface("IDispatch");
        system_->registration.declareInterface(&dispatch, {}, "IMine");
    }
    static void TearDownTestSuite() { system_.reset(); }

    static std::unique_ptr<SystemTables> system_;
};

std::unique_ptr<SystemTables> TypeCompatibility::system_;

// isCompatible takes the target first and the source second. A row fails if either mixing mode
// disagrees with its expected answer.
TEST_P(TypeCompatibility, FollowsTheRulesInOrder) {
    const Case& c = GetParam();
    // Every name in the rows must be declared in SetUpTestSuite or be built into the tables.
    Type& target = system_->type(c.target);
    Type& source = system_->type(c.source);
    EXPECT_EQ(isCompatible(&target, &source, OrdinalMixing::Off), c.compatible);
    EXPECT_EQ(isCompatible(&target, &source, OrdinalMixing::On), c.withOrdinals);
}

// {target, source, compatible, compatible with ordinal mixing}
INSTANTIATE_TEST_SUITE_P(
    Rules, TypeCompatibility,
    testing::Values(
        // Procedural types only from themselves.
        Case{"TProc", "TProc", true, true}, Case{"TProc", "TProc2", false, false},
        // A pointer or a variant on either side.
        Case{"___Pointer", "TRec", true, true}, Case{"TProc", "___Pointer", true, true},
        Case{"Variant", "TRec", true, true}, Case{"string", "!NotificationVariant", true, true},
        // Integers among themselves; reals from numbers but not the reverse.
        Case{"Byte", "Int64", true, true}, Case{"Int64", "LongWord", true, true},
        Case{"Extended", "Byte", true, true}, Case{"Currency", "Double", true, true},
        Case{"Single", "Int64", true, true}, Case{"Integer", "Double", false, false},
        Case{"Int64", "Currency", false, false},
        // Text: narrow and wide strings and characters.
        Case{"string", "PChar", true, true}, Case{"PChar", "Char", true, true},
        Case{"string", "WideString", true, true}, Case{"string", "WideChar", true, true},
        Case{"WideString", "string", true, true}, Case{"WideString", "Char", true, true},
        Case{"WideChar", "Char", true, true}, Case{"Char", "Char", true, true},
        Case{"Char", "string", false, false}, Case{"Char", "WideChar", false, false},
        Case{"WideChar", "string", false, false}, Case{"string", "Byte", false, false},
        // Arrays with compatible elements, dynamic or static.
        Case{"TBytes", "TInts", true, true}, Case{"TStatic", "TBytes", true, true},
        Case{"TBytes", "TStrings", false, false}, Case{"TBytes", "TVariantArray", true, true},
        // Records, sets and enumerations by code alone.
        Case{"TRec", "TRec2", true, true}, Case{"TSetByte", "TSetChar", true, true},
        Case{"TEnum", "TOther", true, true}, Case{"TEnum", "Boolean", true, true},
        Case{"TRec", "TEnum", false, false},
        // Ordinals mix only when asked.
        Case{"Integer", "TEnum", false, true}, Case{"TEnum", "Byte", false, true},
        Case{"Boolean", "Int64", false, true}, Case{"TEnum", "Char", false, false},
        // Classes from themselves and descendants; interfaces from classes and descendants.
        Case{"TComponent", "TControl", true, true},
        Case{"TComponent", "TComponentAlias", true, true},
        Case{"TControl", "TComponent", false, false}, Case{"TStream", "TControl", false, false},
        Case{"IUnknown", "TStream", true, true}, Case{"IUnknown", "IMine", true, true},
        Case{"IDispatch", "IInterface", false, false}, Case{"IMine", "IDispatch", false, false},
        Case{"TObject", "IUnknown", false, false}));

// Null for either side gives false even with mixing on; fresh tables are enough, since only Byte
// and Variant are needed.
TEST(TypeCompatibility, RefusesUntypedSides) {
    SystemTables system;
    EXPECT_FALSE(isCompatible(nullptr, &system.type("Byte"), OrdinalMixing::On));
    EXPECT_FALSE(isCompatible(&system.type("Variant"), nullptr, OrdinalMixing::On));
}

// Records are compatible whatever their layouts: the check looks at codes only.
TEST(TypeCompatibility, AcceptsRecordsOfDifferentLayoutsInAScript) {
    // Set by the callback, which compile runs with the script's symbol tables; it stays false if
    // the callback never runs.
    bool compatible = false;
    const CompileOutcome outcome =
        compile("type A = record x: Byte; end; B = record s: string; t: Double; end; begin end.",
                [&](SymbolTables& tables) {
                    // A holds one Byte, while B holds a string and a Double, yet the check is
                    // expected to pass.
                    compatible = isCompatible(tables.types.find(NameKey("A")),
                                              tables.types.find(NameKey("B")), OrdinalMixing::Off);
                });
    // The script itself must compile, so the lookups found declared types.
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(compatible);
}

}  // namespace
}  // namespace tarn::script::compiler
