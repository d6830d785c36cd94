/*
 * Tests compile-time registration of host classes and interfaces in the script compiler. A fixture
 * declares the tree TObject, TPersistent, TComponent and its members from declaration text. The
 * tests check type registration, reparenting and cycle errors, member parsing, lookup through
 * ancestors, and default properties. They also check that MemberAccessors makes one external
 * routine per accessor, keyed by the class that declares the member. A last test covers GUID byte
 * order, interface slots, redeclaration and lookup errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "compiler_fixture.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/compiler_exception.h"
#include "script/compiler/member_accessors.h"

namespace tarn::script::compiler {
namespace {

// The bytes are little-endian, so 2 becomes "\2\0\0\0"; this matches the binary tail of the import
// declarations below.
std::string u32(std::uint32_t value) {
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
            char(value >> 24 & 0xFF)};
}

// A small class tree as the standard library declares it.
class ClassRegistration : public testing::Test {
protected:
    // The three classes form a chain, so members declared on TObject are found from TComponent.
    ClassRegistration()
        : object_(host().declareClass(nullptr, "TObject")),
          persistent_(host().declareClass(&object_, "TPersistent")),
          component_(host().declareClass(&persistent_, "TComponent")) {
        EXPECT_TRUE(object_.declareMethod("constructor Create"));
        EXPECT_TRUE(object_.declareMethod("procedure Free"));
        EXPECT_TRUE(persistent_.declareMethod("procedure Assign(Source: TPersistent)"));
        EXPECT_TRUE(component_.declareMethod("function FindComponent(AName: string): TComponent;"));
        EXPECT_TRUE(component_.declareMethod("constructor Create(AOwner: TComponent); virtual;"));
        component_.declareProperty("Owner", "TComponent", PropertyAccess::ReadOnly);
        // The type text gives the result first and then the index parameter types, so COMPONENTS
        // reads a TComponent by one Integer index.
        component_.declareProperty("COMPONENTS", "TCOMPONENT INTEGER", PropertyAccess::ReadOnly);
        component_.declareProperty("NAME", "STRING", PropertyAccess::ReadWrite);
        component_.declareProperty("SECRET", "STRING", PropertyAccess::WriteOnly);
    }

    Registration& host() { return system_.registration; }
    // This answers the CompilerException message, or "" when the action does not throw; any other
    // exception propagates.
    std::string throwsText(const std::function<void()>& action) {
        try {
            action();
        } catch (const CompilerException& failure) {
            return failure.what();
        }
        return "";
    }

    // system_ must stay declared before the references, because the constructor binds them to
    // classes owned by system_.registration and members initialise in declaration order.
    SystemTables system_;
    CompileTimeClass& object_;
    CompileTimeClass& persistent_;
    CompileTimeClass& component_;
};

TEST_F(ClassRegistration, DeclaresAnExportedClassType) {
    EXPECT_EQ(component_.type->code(), tcClass);
    EXPECT_TRUE(component_.type->exported);
    EXPECT_EQ(component_.type->owner, &component_);
    // Type and class lookups ignore case.
    EXPECT_EQ(host().findType("tcomponent"), component_.type);
    EXPECT_EQ(host().findDeclaredClass("TCOMPONENT"), &component_);
    EXPECT_EQ(host().findDeclaredClass("TNothing"), nullptr);

    // Declaring a class again answers it, with a new parent only when one is given.
    CompileTimeClass& other = host().declareClass(&object_, "TOther");
    // Redeclaring with no parent answers the existing class and keeps its parent, while a given
    // parent replaces it.
    EXPECT_EQ(&host().declareClass(nullptr, "TComponent"), &component_);
    EXPECT_EQ(component_.parent, &persistent_);
    EXPECT_EQ(&host().declareClass(&other, "TComponent"), &component_);
    EXPECT_EQ(component_.parent, &other);
    // A parent that is the class itself, or has the class as an ancestor, is refused.
    EXPECT_EQ(throwsText([&] { host().declareClass(&component_, "TObject"); }),
              "Class 'TObject' cannot descend from itself");
    EXPECT_EQ(throwsText([&] { host().declareClass(&object_, "TObject"); }),
              "Class 'TObject' cannot descend from itself");
}

TEST_F(ClassRegistration, DeclaresMembersFromText) {
    const MemberLookup create = component_.findConstructor(NameKey("create"));
    ASSERT_TRUE(create);
    EXPECT_EQ(create.owner, &component_);
    EXPECT_EQ(create.member->kind, MemberKind::Constructor);
    // A constructor's result is its class type even when its text names none, as TObject's Create
    // shows.
    EXPECT_EQ(create.member->parameters.result, component_.type);
    EXPECT_EQ(create.member->parameters.parameters.size(), 1u);
    EXPECT_EQ(object_.findConstructor(NameKey("CREATE")).member->parameters.result, object_.type);

    const std::size_t members = component_.members.size();
    // Each of these declarations is rejected and leaves the member list unchanged: an unknown
    // type, property text given to declareMethod, and an open array parameter. declareProperty
    // with an unknown or empty type adds nothing and does not throw.
    EXPECT_FALSE(component_.declareMethod("function Broken(a: TUnknown): Byte;"));
    EXPECT_FALSE(component_.declareMethod("property X: Byte;"));
    EXPECT_FALSE(component_.declareMethod("procedure Open(a: array of Boolean);"));
    component_.declareProperty("Missing", "TComponent TUnknown", PropertyAccess::ReadWrite);
    component_.declareProperty("Empty", "", PropertyAccess::ReadWrite);
    EXPECT_EQ(component_.members.size(), members);

    const ClassMember& components = *component_.findProperty(NameKey("Components")).member;
    ASSERT_EQ(components.parameters.parameters.size(), 1u);
    // Index parameters get generated names starting at "param1".
    EXPECT_EQ(components.parameters.parameters[0].name, "param1");
    EXPECT_EQ(components.parameters.parameters[0].type, &system_.type("Integer"));
    EXPECT_EQ(components.parameters.result, component_.type);
    EXPECT_EQ(components.access, PropertyAccess::ReadOnly);
}

TEST_F(ClassRegistration, LooksMembersUpThroughTheAncestors) {
    const MemberLookup free = component_.findMethod(NameKey("Free"));
    ASSERT_TRUE(free);
    // An inherited member reports the class that declared it as its owner.
    EXPECT_EQ(free.owner, &object_);
    EXPECT_EQ(component_.findMethod(NameKey("Create")).owner, &component_);
    // Methods and properties are looked up separately, so a property is not found as a method nor
    // a method as a property.
    EXPECT_FALSE(component_.findMethod(NameKey("Name")));
    EXPECT_FALSE(component_.findProperty(NameKey("Free")));
    // Lookup goes only toward ancestors, never to descendants.
    EXPECT_FALSE(persistent_.findMethod(NameKey("FindComponent")));
    // Within a class the newest member wins.
    component_.declareProperty("Name", "Integer", PropertyAccess::ReadWrite);
    EXPECT_EQ(component_.findProperty(NameKey("NAME")).member->parameters.result,
              &system_.type("Integer"));
}

TEST_F(ClassRegistration, SetsTheDefaultProperty) {
    CompileTimeClass& child = host().declareClass(&component_, "TChild");
    // setDefaultProperty searches only the class's own members: TChild does not find the inherited
    // Components, and TComponent does not find TObject's Free.
    EXPECT_EQ(throwsText([&] { child.setDefaultProperty("Components"); }), "Unknown Property");
    EXPECT_EQ(throwsText([&] { component_.setDefaultProperty("Free"); }), "Unknown Property");
    EXPECT_EQ(throwsText([&] { component_.setDefaultProperty("FindComponent"); }),
              "Not a property");
    EXPECT_EQ(throwsText([&] { component_.setDefaultProperty("Name"); }), "Not an array property");
    EXPECT_FALSE(child.defaultProperty());
    component_.setDefaultProperty("components");
    // The default set on TComponent is found from TChild, with TComponent as owner.
    const MemberLookup found = child.defaultProperty();
    ASSERT_TRUE(found);
    EXPECT_EQ(found.member->name.upper, "COMPONENTS");
    EXPECT_EQ(found.owner, &component_);
}

// MemberAccessors appends external routines to the procedure table on first request and answers
// the same index afterwards.
TEST_F(ClassRegistration, MakesEachAccessorOnceOnFirstUse) {
    MemberAccessors accessors(system_.tables);
    CompileTimeClass& child = host().declareClass(&component_, "TChild");
    ProcedureTable& procedures = system_.tables.procedures;

    const std::int32_t find = accessors.call(child.findMethod(NameKey("FindComponent")));
    EXPECT_EQ(find, 1);
    // The index is the same whether the member is reached from TChild or from TComponent, since
    // the routine is keyed by the declaring class and member.
    EXPECT_EQ(accessors.call(component_.findMethod(NameKey("FINDCOMPONENT"))), find);
    const RegProc& findRoutine = *procedures.at(std::size_t(find)).asExternal()->routine;
    // The import text names the declaring class and member in upper case, then a binary tail; no
    // export name or routine name is set.
    EXPECT_EQ(findRoutine.importDeclaration,
              "class:TCOMPONENT|FINDCOMPONENT|" + std::string("\0\1\0", 3));
    EXPECT_FALSE(findRoutine.exportName);
    EXPECT_EQ(findRoutine.name.upper, "");

    const std::int32_t free = accessors.call(child.findMethod(NameKey("Free")));
    EXPECT_EQ(procedures.at(std::size_t(free)).asExternal()->routine->importDeclaration,
              "class:TOBJECT|FREE|" + std::string("\0\0", 2));
    const std::int32_t create = accessors.call(component_.findConstructor(NameKey("Create")));
    EXPECT_EQ(procedures.at(std::size_t(create)).asExternal()->routine->importDeclaration,
              "class:TCOMPONENT|CREATE|" + std::string("\0\1\0", 3));

    const MemberLookup components = child.findProperty(NameKey("Components"));
    const auto read = accessors.read(components);
    ASSERT_TRUE(read);
    const RegProc& reader = *procedures.at(std::size_t(*read)).asExternal()->routine;
    EXPECT_EQ(reader.importDeclaration, "class:TCOMPONENT|COMPONENTS|" + u32(2));
    EXPECT_EQ(reader.parameters.result, component_.type);
    EXPECT_FALSE(accessors.write(components));

    const MemberLookup name = component_.findProperty(NameKey("Name"));
    const auto write = accessors.write(name);
    ASSERT_TRUE(write);
    const RegProc& writer = *procedures.at(std::size_t(*write)).asExternal()->routine;
    EXPECT_EQ(writer.importDeclaration, "class:TCOMPONENT|NAME@|" + u32(1));
    ASSERT_EQ(writer.parameters.parameters.size(), 1u);
    EXPECT_EQ(writer.parameters.parameters[0].type, &system_.type("string"));
    EXPECT_EQ(writer.parameters.result, nullptr);
    EXPECT_NE(accessors.read(name), write);
    EXPECT_FALSE(accessors.read(component_.findProperty(NameKey("Secret"))));

    const std::int32_t cast = accessors.cast(component_);
    const RegProc& caster = *procedures.at(std::size_t(cast)).asExternal()->routine;
    EXPECT_EQ(caster.importDeclaration, "class:+");
    ASSERT_EQ(caster.parameters.parameters.size(), 2u);
    EXPECT_EQ(caster.parameters.parameters[0].name, "Org");
    EXPECT_EQ(caster.parameters.parameters[1].type->code(), tcU32);
    EXPECT_EQ(caster.parameters.result, component_.type);
    EXPECT_EQ(accessors.cast(component_), cast);
    const std::int32_t clear = accessors.clear(component_);
    const RegProc& clearer = *procedures.at(std::size_t(clear)).asExternal()->routine;
    EXPECT_EQ(clearer.importDeclaration, "class:-");
    EXPECT_EQ(clearer.parameters.parameters[0].mode, ParameterMode::Var);
    EXPECT_EQ(procedures.size(), std::size_t(clear) + 1);
}

TEST_F(ClassRegistration, DeclaresInterfaces) {
    // The first three GUID fields are stored little-endian and the last eight bytes in the order
    // given.
    const GuidBytes guid = makeGuid(0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(guid,
              (GuidBytes{0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8}));
    Interface& dispatch = host().findInterface("IDispatch");
    Interface& mine = host().declareInterface(&dispatch, guid, "IMine");
    EXPECT_EQ(mine.type->code(), tcInterface);
    EXPECT_EQ(mine.type->owner, &mine);
    EXPECT_EQ(host().findType("IMine"), mine.type);
    mine.addPlaceholderMethod();
    mine.methods.back().parameters.result = &system_.type("Integer");
    EXPECT_EQ(mine.slotNumber(0), 7u);

    MemberAccessors accessors(system_.tables);
    const std::int32_t call = accessors.call(mine, 0);
    EXPECT_EQ(
        system_.tables.procedures.at(std::size_t(call)).asExternal()->routine->importDeclaration,
        "intf:." + u32(7) + std::string("\0\1", 2));
    EXPECT_EQ(accessors.call(mine, 0), call);
    EXPECT_EQ(system_.tables.procedures.at(std::size_t(accessors.cast(mine)))
                  .asExternal()
                  ->routine->parameters.result,
              mine.type);

    // Declaring it again replaces GUID and parent.
    Interface& again = host().declareInterface(nullptr, GuidBytes{}, "IMINE");
    EXPECT_EQ(&again, &mine);
    EXPECT_EQ(mine.guid, GuidBytes{});
    EXPECT_EQ(mine.parent, nullptr);
    // IUnknown is refused because IDispatch, the parent given here, already descends from it.
    EXPECT_EQ(throwsText([&] { host().declareInterface(&dispatch, {}, "IUnknown"); }),
              "Interface 'IUnknown' cannot descend from itself");
    // findInterface throws on an unknown name, whereas findDeclaredClass answers nullptr.
    EXPECT_EQ(throwsText([&] { host().findInterface("IFoo"); }), "Unknown interface: IFoo");
}

}  // namespace
}  // namespace tarn::script::compiler
