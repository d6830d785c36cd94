/*
 * Tests the container loader by feeding it byte images and checking what it accepts, what it
 * builds and which error a refused image leaves behind. Each test assembles an image with
 * ContainerBytes, loads it into a fresh TestExec and inspects the types, procedures, globals and
 * attributes it exposes. Loading runs through the header, then types, procedures and globals in
 * that order, so a case can break one section while keeping every earlier one well-formed. A
 * failed load must leave the exec unloaded and empty, with its error code and parameter set.
 */
#include <gtest/gtest.h>

#include "container_bytes.h"
#include "script/runtime/exec.h"
#include "script/runtime/runtime_attribute.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {
namespace {

using test::ContainerBytes;

// Handler bound to resolved externals; it does nothing and reports success, and tests compare its
// address to prove a binding happened.
bool callNothing(Exec&, ExternalProcRec&, ValueStack&, ValueStack&) {
    return true;
}

// Binds the routine "KNOWN" by name and every declaration that starts with "dll:".
class TestExec : public Exec {
protected:
    // A declaration-only import arrives with an empty name, so "dll:" prefixes are matched only in
    // that case; tag1 = 7 is a marker that ProceduresAreCopiedAndBound reads back.
    bool resolveExternal(std::string_view name, ExternalProcRec& proc) override {
        const bool bound =
            name == "KNOWN" || (name.empty() && proc.declaration.starts_with("dll:"));
        if (bound) {
            proc.handler = &callNothing;
            proc.tag1 = 7;
        }
        return bound;
    }
};

// Shorthand header; a main index of 0xFFFFFFFF loads as no main procedure, while 0 with zero
// procedures is refused with erNoMainProc.
ContainerBytes H(std::uint32_t types, std::uint32_t procs = 0, std::uint32_t globals = 0,
                 std::uint32_t main = 0xFFFFFFFF, std::uint32_t version = 22) {
    return ContainerBytes::header(types, procs, globals, main, version);
}

// One malformed image and the error it must produce; param is the expected exceptionParam and
// stays empty unless the error names something, as erCannotImport does.
struct LoadCase {
    const char* name;
    std::string image;
    ErrorCode error;
    std::string param = {};
};

TEST(ContainerLoader, MalformedContainersAreRefusedWithTheirError) {
    // Builds a one-type image whose only type has the given code and an empty attributes block, so
    // only the code decides the outcome.
    auto withType = [](std::uint8_t code) { return H(1).plainType(code).data(); };
    std::string header = H(0).data();
    // Offsets follow from the 28-byte header: a script procedure entry is 1 flag byte plus two
    // u32s, so the image ends at 37; offset 30 with length 20 reaches 50, and offset 37 with
    // length 1 starts at the end, so both are refused.
    const LoadCase cases[] = {
        {"short header", header.substr(0, 27), erInvalidHeader},
        {"wrong magic", "KOVB" + header.substr(4), erInvalidHeader},
        {"version 11", H(0, 0, 0, 0xFFFFFFFF, 11).data(), erInvalidHeader},
        {"version 23", H(0, 0, 0, 0xFFFFFFFF, 23).data(), erInvalidHeader},
        {"type code 0", withType(0), erInvalidType},
        {"type code 15", withType(15), erInvalidType},
        {"type code 27", withType(27), erInvalidType},
        {"type code 127", withType(127), erInvalidType},
        {"type missing", H(1).data(), erUnexpectedEof},
        {"record without fields", H(1).type(11).u32(0).data(), erUnexpectedEof},
        {"record refers to itself", H(1).type(11).u32(1).u32(0).data(), ErOutOfRange},
        {"record refers to a later type", H(2).type(11).u32(1).u32(1).plainType(1).data(),
         ErOutOfRange},
        {"record field number missing", H(2).plainType(1).type(11).u32(2).u32(0).data(),
         erUnexpectedEof},
        {"record with a huge field count", H(2).plainType(1).type(11).u32(0x7FFFFFFF).u32(0).data(),
         erUnexpectedEof},
        {"array of a later type", H(1).type(12).u32(0).data(), ErTypeMismatch},
        {"static array too long", H(2).plainType(1).type(22).u32(0).u32(0x20000000).data(),
         erUnexpectedEof},
        {"set of 257 bits", H(1).type(23).u32(257).data(), ErTypeMismatch},
        {"procedural type info too long", H(1).type(21).u32(256).data(), erUnexpectedEof},
        {"class name too long", H(1).type(25).u32(256).data(), erUnexpectedEof},
        {"interface GUID cut short", H(1).type(26).raw("0123456789").data(), erUnexpectedEof},
        {"export name too long", H(1).u8(1 | 0x80).u32(0x40000001).data(), erInvalidType},
        {"export name cut short", H(1).u8(1 | 0x80).u32(5).raw("AB").data(), erUnexpectedEof},
        {"type attributes cut short", H(1).type(1).data(), ErOutOfRange},
        {"procedure flags missing", H(0, 1).data(), erUnexpectedEof},
        {"script procedure of length 0", H(0, 1).scriptProc(0, 0).data(), erUnexpectedEof},
        {"script procedure past the end", H(0, 1).scriptProc(30, 20).data(), erUnexpectedEof},
        {"script procedure at the end", H(0, 1).scriptProc(37, 1).data(), erUnexpectedEof},
        {"script export name too long", H(0, 1).u8(2).u32(0).u32(1).u32(0x40000001).data(),
         erUnexpectedEof},
        {"unknown routine", H(0, 1).u8(1).u8(5).raw("OTHER").data(), erCannotImport, "OTHER"},
        {"declaration without resolver", H(0, 1).u8(3).u8(0).text("class:X|Y").data(),
         erCannotImport, "class:X|Y"},
        {"declaration longer than the rest", H(0, 1).u8(3).u8(0).u32(100).raw("dll:").data(),
         erUnexpectedEof},
        {"procedure attributes cut short", H(0, 1).u8(1 | 4).u8(5).raw("KNOWN").u32(1).data(),
         ErOutOfRange},
        {"global of an unknown type", H(1, 0, 1).plainType(1).u32(1).u8(0).data(), erInvalidType},
        {"global cut short", H(1, 0, 1).plainType(1).u32(0).data(), erUnexpectedEof},
        {"global name cut short", H(1, 0, 1).plainType(1).u32(0).u8(1).u32(4).raw("AB").data(),
         erUnexpectedEof},
        {"main procedure out of range", H(0, 0, 0, 0).data(), erNoMainProc},
        {"attribute value of an unknown type",
         H(1).type(1).u32(1).text("ATTR").u32(1).u32(1).data(), ErOutOfRange},
        {"attribute value cut short", H(1).type(5).u32(1).text("ATTR").u32(1).u32(0).u16(1).data(),
         ErOutOfRange},
        {"attribute value without encoding",
         H(2).plainType(1).type(11).u32(1).u32(0).u32(1).text("ATTR").u32(1).u32(1).data(),
         erInvalidType},
        {"attribute name longer than the rest", H(1).type(1).u32(1).u32(50).raw("AT").data(),
         ErOutOfRange},
        {"a value of more than 256 MB", H(2).plainType(6).type(22).u32(0).u32(0x1FFFFFFF).data(),
         erOutOfMemory},
    };
    // Every case uses a fresh exec and checks that nothing partial survives: no types, no
    // procedures, no procedure index on the error.
    for (const LoadCase& c : cases) {
        TestExec exec;
        EXPECT_FALSE(exec.loadProgram(c.image)) << c.name;
        EXPECT_EQ(exec.exceptionCode(), c.error)
            << c.name << ": " << errorCodeName(exec.exceptionCode());
        EXPECT_EQ(exec.exceptionParam(), c.param) << c.name;
        EXPECT_EQ(exec.exceptionProcIndex(), Exec::kNone) << c.name;
        EXPECT_EQ(exec.status(), esNotLoaded) << c.name;
        EXPECT_EQ(exec.typeCount(), 0u) << c.name;
        EXPECT_EQ(exec.procCount(), 0u) << c.name;
    }
}

// A header with no sections is a complete container; without a main procedure it still reaches
// esLoaded and reports no error.
TEST(ContainerLoader, EmptyContainerLoadsWithoutMainProcedure) {
    TestExec exec;
    ASSERT_TRUE(exec.loadProgram(H(0)));
    EXPECT_EQ(exec.status(), esLoaded);
    EXPECT_EQ(exec.mainProcIndex(), Exec::kNone);
    EXPECT_EQ(exec.exceptionCode(), ErNoError);
}

TEST(ContainerLoader, VersionsDecideWhetherTypesCarryAttributes) {
    // Versions 12 and 20 take types with no attributes block at all; 21 and 22 require one after
    // each type.
    for (const std::uint32_t version : {12u, 20u}) {
        TestExec exec;
        EXPECT_TRUE(exec.loadProgram(H(2, 0, 0, 0xFFFFFFFF, version).type(1).type(6))) << version;
        EXPECT_EQ(exec.typeCount(), 2u);
    }
    for (const std::uint32_t version : {21u, 22u}) {
        EXPECT_TRUE(
            TestExec().loadProgram(H(2, 0, 0, 0xFFFFFFFF, version).plainType(1).plainType(6)))
            << version;
        // Without the attributes block the second type's code reads as a count.
        EXPECT_FALSE(TestExec().loadProgram(H(2, 0, 0, 0xFFFFFFFF, version).type(1).type(6)));
    }
}

// Seven types in index order: 0 code 1, 1 code 6, 2 a record of types 0 and 1, 3 to 5 sets of 256,
// 9 and 0 bits, 6 a class with an export name.
TEST(ContainerLoader, TypesGetTheirKindDataAndLayout) {
    ContainerBytes good = H(7);
    TestExec exec;
    good.plainType(1);
    good.plainType(6);
    // Field count 2, then field type indices 0 and 1; both refer to earlier types, which the
    // loader requires.
    good.type(11).u32(2).u32(0).u32(1).noAttributes();
    good.type(23).u32(256).noAttributes();
    good.type(23).u32(9).noAttributes();
    good.type(23).u32(0).noAttributes();
    // The 0x80 bit on the code means an export name follows the kind data, here the class name.
    good.u8(25 | 0x80).text("TForm").text("TFORM").noAttributes();
    ASSERT_TRUE(exec.loadProgram(good)) << errorCodeName(exec.exceptionCode());
    const TypeRec& record = *exec.type(2);
    ASSERT_EQ(record.fieldTypes.size(), 2u);
    EXPECT_EQ(record.fieldTypes[1], exec.type(1));
    EXPECT_EQ(record.fieldOffsets[0], 0u);
    // Only lower bounds are checked for the second field and the size, since alignment padding may
    // follow the one-byte first field.
    EXPECT_GE(record.fieldOffsets[1], 1u);
    EXPECT_GE(record.size, record.fieldOffsets[1] + 4);
    // Set size is the bit count rounded up to bytes: 256 bits give 32, 9 bits give 2, 0 bits give
    // 0.
    EXPECT_EQ(exec.type(3)->size, 32u);
    EXPECT_EQ(exec.type(4)->size, 2u);
    EXPECT_EQ(exec.type(5)->size, 0u);
    EXPECT_EQ(exec.type(6)->className, "TForm");
    EXPECT_EQ(exec.type(6)->exportName, "TFORM");
    std::size_t found = 0;
    // Passing 4 yields type 4 rather than the earlier set at index 3, and reports its index
    // through found.
    EXPECT_EQ(exec.findTypeByCode(tcSet, 4, &found), exec.type(4));
    EXPECT_EQ(found, 4u);
    EXPECT_EQ(exec.findTypeByCode(tcPointer), nullptr);
}

// Procedure 1 has offset 0 and length 4, so its code is the header's first four bytes, "KOVA"; the
// header names it as main.
TEST(ContainerLoader, ProceduresAreCopiedAndBound) {
    // Code may lie anywhere in the container, even in the header.
    ContainerBytes bytes = H(0, 3, 0, 1);
    bytes.u8(1).u8(5).raw("KNOWN");                      // 0: external by name
    bytes.u8(2).u32(0).u32(4).text("!MAIN").text("-1");  // 1: script, code = "KOVA"
    bytes.u8(3).u8(0).text("dll:lib.so@f");              // 2: external by resolver
    TestExec exec;
    ASSERT_TRUE(exec.loadProgram(bytes)) << errorCodeName(exec.exceptionCode());
    EXPECT_EQ(exec.mainProcIndex(), 1u);
    auto* external = dynamic_cast<ExternalProcRec*>(exec.proc(0));
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->name, "KNOWN");
    EXPECT_EQ(external->handler, &callNothing);
    EXPECT_EQ(external->tag1, 7u);
    auto* script = dynamic_cast<InternalProcRec*>(exec.proc(1));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(std::string(script->code.begin(), script->code.end()), "KOVA");
    EXPECT_EQ(script->exportName, "!MAIN");
    EXPECT_EQ(script->exportDeclaration, "-1");
    EXPECT_EQ(dynamic_cast<ExternalProcRec*>(exec.proc(2))->declaration, "dll:lib.so@f");
}

// Each global is a type index, a flag byte and, when the flag is 1, an export name; lookup ignores
// case and returns the global's own index.
TEST(ContainerLoader, ExportedGlobalsAreFoundByTheirOwnIndex) {
    ContainerBytes bytes = H(1, 0, 3);
    bytes.plainType(6);
    bytes.u32(0).u8(0);                  // 0: not exported
    bytes.u32(0).u8(1).text("COUNTER");  // 1
    bytes.u32(0).u8(1).text("TOTAL");    // 2
    TestExec exec;
    ASSERT_TRUE(exec.loadProgram(bytes));
    EXPECT_EQ(exec.globals().count(), 3u);
    EXPECT_EQ(exec.findExportedVariable("counter"), 1u);
    EXPECT_EQ(exec.findExportedVariable("Total"), 2u);
    EXPECT_EQ(exec.findExportedVariable("MISSING"), Exec::kNone);
    EXPECT_EQ(exec.globalVariable(1)->type().code, tcS32);
    // Index 3 is past the three globals declared, so no variable is returned.
    EXPECT_EQ(exec.globalVariable(3), nullptr);
}

// Each attribute value is written as a type index followed by data read according to that type.
TEST(ContainerLoader, AttributeValuesAreReadByTheirType) {
    ContainerBytes bytes = H(4);
    bytes.plainType(5);                        // 0: U32
    bytes.plainType(10);                       // 1: string
    bytes.type(21).u32(0).noAttributes();      // 2: procedural
    bytes.type(6).u32(1).text("Info").u32(3);  // 3: S32 with an attribute of 3 values
    // Value 0 is type 0 holding 0xDEADBEEF, value 1 is type 1 holding "hi", value 2 is type 2
    // holding procedure number 9.
    bytes.u32(0).u32(0xDEADBEEF).u32(1).text("hi").u32(2).u32(9);
    TestExec exec;
    ASSERT_TRUE(exec.loadProgram(bytes)) << errorCodeName(exec.exceptionCode());
    const auto& attributes = exec.type(3)->attributes;
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0]->typeName, "Info");
    const ValueStack& values = attributes[0]->values;
    ASSERT_EQ(values.count(), 3u);
    EXPECT_EQ(values.readUnsigned(0), 0xDEADBEEFu);
    EXPECT_EQ(values.readString(1).view(), "hi");
    EXPECT_EQ(static_cast<const ProcPtrValue*>(values.at(2)->data())->procNumber, 9u);
}

// Handlers are keyed by attribute name, so the OTHER handler must never run; the CHECKED handler's
// signalled error becomes the load's exception.
TEST(ContainerLoader, AttributeHandlersCanRefuseTheLoad) {
    ContainerBytes bytes = H(1);
    bytes.type(1).u32(1).text("CHECKED").u32(0);
    TestExec exec;
    int calls = 0;
    exec.addAttributeHandler("OTHER", [&](Exec&, std::string_view, RuntimeAttribute&) {
        ADD_FAILURE() << "called for another attribute";
        return false;
    });
    exec.addAttributeHandler("CHECKED", [&](Exec& e, std::string_view name, RuntimeAttribute&) {
        ++calls;
        EXPECT_EQ(name, "CHECKED");
        e.signalError(erCustomError, "refused");
        return false;
    });
    EXPECT_FALSE(exec.loadProgram(bytes));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(exec.exceptionCode(), erCustomError);
    EXPECT_EQ(exec.exceptionParam(), "refused");
}

// Eight globals of a 200 MB array would need 1600 MB; the loader must refuse with erOutOfMemory
// rather than allocate them.
TEST(ContainerLoader, DeclaredValuesCannotExhaustMemory) {
    // Static arrays of 200 MB each: a few globals of them are refused, not allocated.
    ContainerBytes bytes = H(2, 0, 8);
    bytes.plainType(1);
    bytes.type(22).u32(0).u32(200 * 1024 * 1024).noAttributes();
    for (int i = 0; i < 8; ++i)
        bytes.u32(1).u8(0);
    TestExec exec;
    EXPECT_FALSE(exec.loadProgram(bytes));
    EXPECT_EQ(exec.exceptionCode(), erOutOfMemory);
}

// Each type i+1 is a record or array of type i, building a chain 100 levels deep that must fail
// with erInvalidType.
TEST(ContainerLoader, DeeplyNestedTypesAreRefused) {
    // Records of records, and arrays of arrays: walking such values would exhaust the stack.
    constexpr int kDepth = 100;
    for (const bool arrays : {false, true}) {
        ContainerBytes bytes = H(kDepth + 1);
        bytes.plainType(1);
        for (int i = 0; i < kDepth; ++i) {
            if (arrays)
                bytes.type(12).u32(std::uint32_t(i)).noAttributes();
            else
                bytes.type(11).u32(1).u32(std::uint32_t(i)).noAttributes();
        }
        TestExec exec;
        EXPECT_FALSE(exec.loadProgram(bytes)) << arrays;
        EXPECT_EQ(exec.exceptionCode(), erInvalidType) << arrays;
    }
}

// The listener gets nothing from the successful first load and exactly one report from the second;
// procIndex is kNone because the error arises while loading.
TEST(ContainerLoader, ErrorListenerHearsLoadErrorsAndAFailedLoadKeepsThem) {
    TestExec exec;
    std::vector<std::string> heard;
    exec.setErrorListener([&](Exec&, ErrorCode code, std::string_view param, std::uint32_t,
                              std::uint32_t procIndex, const std::exception_ptr& hostException) {
        EXPECT_FALSE(hostException);
        heard.push_back(std::string(errorCodeName(code)) + ":" + std::string(param));
        EXPECT_EQ(procIndex, Exec::kNone);
    });
    ASSERT_TRUE(exec.loadProgram(H(0)));
    // External by name with a 3-byte name "ABC", which TestExec does not bind, so the import fails
    // and names ABC.
    EXPECT_FALSE(exec.loadProgram(H(0, 1).u8(1).u8(3).raw("ABC")));
    EXPECT_EQ(heard, std::vector<std::string>{"erCannotImport:ABC"});
    EXPECT_EQ(exec.status(), esNotLoaded);
    // A failed load clears the program but keeps its error, so errorText can still render it
    // afterwards.
    EXPECT_EQ(errorText(exec.exceptionCode(), exec.exceptionParam()), "Cannot Import ABC");
}

}  // namespace
}  // namespace tarn::script::runtime
