/*
 * Tests the container PascalCompiler writes and the hooks around it. An empty program loads as a
 * lone main procedure that only returns, with the SYSTEM types at fixed numbers. Other tests check
 * that a host hook can refuse the output or a procedure, that a failed compile drops the previous
 * output, that procedures carry export declarations in type numbers, and that debug output ends
 * with the procedure and global names.
 */
#include <gtest/gtest.h>

#include "script/compiler/pascal_compiler.h"
#include "script/compiler/procedure.h"
#include "script/opcodes.h"
#include "script/runtime/disassembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/type_rec.h"

namespace tarn::script::compiler {
namespace {

TEST(CompileOutput, EmptyProgramIsAContainerWithTheMainProcedureOnly) {
    PascalCompiler compiler;
    // CRLF line ends are accepted.
    ASSERT_TRUE(compiler.compileScript("Program Test;\r\nBegin\r\nEnd."));
    std::string container;
    ASSERT_TRUE(compiler.output(container));

    runtime::Exec exec;
    ASSERT_TRUE(exec.loadProgram(container));
    ASSERT_EQ(exec.procCount(), 1u);
    EXPECT_EQ(exec.mainProcIndex(), 0u);
    const auto& main = dynamic_cast<const runtime::InternalProcRec&>(*exec.proc(0));
    EXPECT_EQ(main.exportName, "!MAIN");
    EXPECT_EQ(main.exportDeclaration, "-1");
    EXPECT_EQ(main.code, std::vector<std::uint8_t>{opReturn});
    EXPECT_TRUE(exec.runMain());

    // The SYSTEM types numbered at reset, as the container writes them: enumerations and the
    // notification variant by the integer code that holds them.
    const struct {
        std::uint32_t number;
        TypeCode code;
        const char* exportName;
    } types[] = {
        {0, tcPointer, ""}, {1, tcU32, ""},  {2, tcVariant, ""},    {9, tcString, ""},
        {11, tcS32, ""},    {18, tcU32, ""}, {19, tcU8, "BOOLEAN"}, {20, tcU8, ""},
    };
    // Types 0 to 20 must exist for every number in the table.
    ASSERT_GE(exec.typeCount(), 21u);
    for (const auto& expected : types) {
        SCOPED_TRACE(expected.number);
        EXPECT_EQ(exec.type(expected.number)->code, expected.code);
        EXPECT_EQ(exec.type(expected.number)->exportName, expected.exportName);
    }
}

TEST(CompileOutput, TheHostMayRefuseTheOutput) {
    PascalCompiler compiler;
    // When the hook refuses, the compile fails with no message, and output answers false.
    compiler.setOnBeforeWriteOutput([](PascalCompiler&) { return false; });
    EXPECT_FALSE(compiler.compileScript("program P; begin end."));
    std::string container = "left over";
    EXPECT_FALSE(compiler.output(container));
    EXPECT_EQ(compiler.messageCount(), 0u);
}

TEST(CompileOutput, AFailedCompileLeavesNoOutputFromTheRunBefore) {
    PascalCompiler compiler;
    ASSERT_TRUE(compiler.compileScript("program P; begin end."));
    // The missing final dot makes this compile fail, and the container from the successful run
    // before is not kept.
    EXPECT_FALSE(compiler.compileScript("program P; begin end"));
    std::string container;
    EXPECT_FALSE(compiler.output(container));
    EXPECT_FALSE(compiler.debugOutput(container));
}

TEST(CompileOutput, ScriptProceduresAreCheckedByTheirExportText) {
    PascalCompiler compiler;
    std::vector<std::string> checked;
    compiler.setOnCheckScriptProcedure(
        [&](PascalCompiler&, const InternalProcedure& procedure, const std::string& text) {
            checked.push_back(procedure.name.upper + ": " + text);
            return procedure.name.upper != "REFUSED";
        });
    const std::string text =
        "program P;\n"
        "function F(var A: Integer; B: string): Boolean; begin end;\n"
        "procedure Refused; begin end;\n"
        "procedure Later; begin end;\n"
        "begin end.";
    EXPECT_FALSE(compiler.compileScript(text));
    // Checks run in declaration order after !MAIN and stop at the first refusal, so Later is never
    // checked. The hook sees type names, where the container uses type numbers.
    EXPECT_EQ(checked,
              (std::vector<std::string>{"!MAIN: 0", "F: BOOLEAN !LONGINT @STRING", "REFUSED: 0"}));
}

TEST(CompileOutput, ProceduresAreWrittenWithTheirExportDeclarations) {
    PascalCompiler compiler;
    ASSERT_TRUE(
        compiler.compileScript("program P;\n"
                               "procedure Swap(var A, B: Integer; Note: string); begin end;\n"
                               "begin end."));
    std::string container;
    ASSERT_TRUE(compiler.output(container));
    runtime::Exec exec;
    ASSERT_TRUE(exec.loadProgram(container));
    ASSERT_EQ(exec.procCount(), 2u);
    const auto& swap = dynamic_cast<const runtime::InternalProcRec&>(*exec.proc(1));
    EXPECT_EQ(swap.exportName, "SWAP");
    // With the table above, var Integer parameters appear as "!11" and the value string as "@9",
    // type numbers 11 and 9.
    EXPECT_EQ(swap.exportDeclaration, "-1 !11 !11 @9");
}

TEST(CompileOutput, DebugOutputEndsWithTheNamesOfProceduresAndGlobals) {
    PascalCompiler compiler;
    ASSERT_TRUE(
        compiler.compileScript("program P;\n"
                               "var Counter: Integer; Text: string;\n"
                               "procedure Step; begin end;\n"
                               "begin end."));
    std::string debug;
    ASSERT_TRUE(compiler.debugOutput(debug));
    // The lengths are given explicitly because the bytes include NULs: the names of procedures
    // come first, then the names of globals.
    const std::string names =
        std::string("\0\1Step\1\0", 8) + std::string("\1Counter\1Text\1\0", 15);
    ASSERT_GE(debug.size(), names.size());
    EXPECT_EQ(debug.substr(debug.size() - names.size()), names);
}

}  // namespace
}  // namespace tarn::script::compiler
