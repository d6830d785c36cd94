/*
 * Checks the disassembler against hand-assembled programs built with the test assembler. One test
 * compares a full listing of a small program. One checks that input which fails to load is
 * reported as a failure with some text left in the listing. One feeds every opcode's operand
 * layout through the interpreter's own decoder, so the listing and the decoder agree on how many
 * bytes each instruction takes.
 */
#include "script/runtime/disassembler.h"

#include <gtest/gtest.h>

#include "assembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/proc_rec.h"

namespace tarn::script::runtime {
namespace {

using namespace test;

// Types, globals and procedures are numbered in declaration order, so the record becomes T3 built
// from T1 and T2, the array over it T4, and the host routine #0 ahead of !MAIN at #1.
TEST(Disassembler, ListsTypesGlobalsProceduresAndInstructions) {
    Program program;
    const std::uint32_t boolean = program.type(tcU8, "BOOLEAN");
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t text = program.type(tcString);
    const std::uint32_t record = program.recordType({s32, text});
    program.arrayType(record);
    const std::uint32_t counter = program.global(s32);
    const std::uint32_t flag = program.global(boolean);
    const std::uint32_t host = program.external("NOWHERE");

    Code main;
    main.op(opAssign, {global(counter), constantS32(s32, -7)})
        .label("top")
        .compare(3, global(flag), global(counter), constantS32(s32, 10))
        .jump(opJumpIfFalse, "done", {global(flag)})
        .calc(0, global(counter), constantS32(s32, 1))
        .jump(opJump, "top")
        .label("done")
        .op(opPush, {constantString(text, "it's\n")})
        .call(host)
        .op(opPop)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));

    std::string listing;
    ASSERT_TRUE(disassembleContainer(program.build(), listing)) << listing;
    // The 89-byte size follows from the last offset: opReturn sits at 0x58 = 88 and takes one
    // byte. The jump targets 0043 and 000F are the offsets of the labels "done" and "top".
    EXPECT_EQ(listing,
              "container version 22: 5 types, 2 procedures, 2 globals, main #1 !MAIN\n"
              "types\n"
              "  T0  tcU8 \"BOOLEAN\"\n"
              "  T1  tcS32\n"
              "  T2  tcString\n"
              "  T3  tcRecord (T1, T2)\n"
              "  T4  tcArray of T3\n"
              "globals\n"
              "  G0  T1\n"
              "  G1  T0\n"
              "procedures\n"
              "  #0 NOWHERE  host, not bound here\n"
              "  #1 !MAIN  script, 89 bytes, \"-1\"\n"
              "code of #1 !MAIN\n"
              "  0000  opAssign            G0, T1 -7\n"
              "  000F  opCompare           3, G1, G0, T1 10\n"
              "  0024  opJumpIfFalse       -> 0043, G1\n"
              "  002E  opCalc              0, G0, T1 1\n"
              "  003E  opJump              -> 000F\n"
              "  0043  opPush              T2 'it''s'#10\n"
              "  0052  opCall              #0 NOWHERE\n"
              "  0057  opPop\n"
              "  0058  opReturn\n");
}

TEST(Disassembler, ReportsAContainerThatDoesNotLoad) {
    std::string listing;
    // Only failure and a non-empty listing are required, not any particular message.
    EXPECT_FALSE(disassembleContainer("KOVA", listing));
    EXPECT_FALSE(listing.empty());
}

// The operand layouts the listing reads must take exactly the bytes the interpreter decodes.
TEST(Disassembler, OperandLayoutsMatchTheDecoder) {
    // Every byte value is tried; opcodes without a layout string are skipped.
    for (int opcode = 0; opcode < 256; ++opcode) {
        const char* layout = opcodeOperands(static_cast<std::uint8_t>(opcode));
        if (!layout) continue;
        SCOPED_TRACE(opcodeName(static_cast<std::uint8_t>(opcode)));
        std::string bytes(1, static_cast<char>(opcode));
        for (const char* letter = layout; *letter; ++letter) {
            switch (*letter) {
                case 'v':
                    // Global 0 is the S32 global declared below, so this variable operand refers
                    // to something that exists when the program loads.
                    bytes += global(0).bytes;
                    break;
                case 'b':
                    bytes += '\0';
                    break;
                default:
                    // Any other layout letter is taken as four bytes.
                    bytes += std::string(4, '\0');
            }
        }
        const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
        Program program;
        program.global(program.type(tcS32));
        Code code;
        code.raw(bytes).op(opReturn);
        program.setMain(program.proc(code, "!MAIN"));
        Exec exec;
        ASSERT_TRUE(exec.loadProgram(program.build()));
        // Procedure 0 is !MAIN, the only procedure in this program.
        const auto& decoded = static_cast<const InternalProcRec*>(exec.proc(0))->decoded;
        const Instruction& first = decoded.instructions[decoded.indexOfPosition[0]];
        // The first instruction's successor must start exactly at the byte count built above. For
        // example, a layout "b" gives length 2, the opcode plus one byte.
        EXPECT_EQ(decoded.instructions[first.next].position, length);
    }
}

}  // namespace
}  // namespace tarn::script::runtime
