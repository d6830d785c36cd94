/*
 * Tests the bytecode interpreter with programs assembled in each test. The tests cover assignment
 * and arithmetic by type, comparisons, jumps and loops, calls with arguments and locals, try
 * handlers, pointers, procedural values, host routines and error reporting. TestExec binds a few
 * external names to the host routines above; each routine succeeds, refuses, throws or signals its
 * own error. The fixture creates six types in a fixed order, so their numbers are stable, and its
 * run helper makes the given code the main procedure, then loads and runs it. Tests that need
 * other types or a new interpreter per case build a fresh Program and TestExec in a loop.
 */
#include <gtest/gtest.h>

#include <functional>

#include "assembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_compare.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using namespace test;

// Host routines for the tests, bound by name.
bool addOne(Exec&, ExternalProcRec&, ValueStack&, ValueStack& stack) {
    // function AddOne(X: Integer): Integer — the result pointer on top, the argument below.
    stack.writeInteger(-1, stack.readInteger(-2) + 1);
    // Returning true reports success; the result was already written through the pointer at -1.
    return true;
}
// Returning false with no error set is reported as erCouldNotCallProc.
bool refuse(Exec&, ExternalProcRec&, ValueStack&, ValueStack&) {
    return false;
}
// A HostException becomes erException with its message as the parameter.
bool throwMessage(Exec&, ExternalProcRec&, ValueStack&, ValueStack&) {
    throw HostException("host failed");
}
// DivideByZeroException maps to ErDivideByZero, not to erException.
bool divideByZero(Exec&, ExternalProcRec&, ValueStack&, ValueStack&) {
    throw DivideByZeroException();
}
// The error signalled here is kept when the routine then returns false; it is not replaced by
// erCouldNotCallProc.
bool signalOwnError(Exec& exec, ExternalProcRec&, ValueStack&, ValueStack&) {
    exec.signalError(erCustomError, "own error");
    return false;
}

class TestExec : public Exec {
protected:
    bool resolveExternal(std::string_view name, ExternalProcRec& proc) override {
        // Built once. Names must match exactly and are upper case; any name not listed returns
        // false.
        static const std::map<std::string_view, ProcHandler> handlers = {
            {"ADDONE", &addOne},       {"REFUSE", &refuse},         {"THROW", &throwMessage},
            {"DIVIDE", &divideByZero}, {"SIGNAL", &signalOwnError},
        };
        const auto found = handlers.find(name);
        if (found == handlers.end()) return false;
        // Only the handler is set; the interpreter calls it when the program calls that external.
        proc.handler = found->second;
        return true;
    }
};

// A program with the common types at fixed numbers, run by a TestExec.
class InterpreterTest : public ::testing::Test {
public:
    // Declared first, so the types below are created in this order and numbered 0 to 5: u8 0, s32
    // 1, s64 2, real 3, text 4, pointer 5.
    Program program;
    TestExec exec;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t s64 = program.type(tcS64);
    const std::uint32_t real = program.type(tcDouble);
    const std::uint32_t text = program.type(tcString);
    const std::uint32_t pointer = program.type(tcPointer);

    // Loads the program with `code` as its main procedure and runs it.
    bool run(const Code& code) {
        program.setMain(program.proc(code, "!MAIN"));
        // Runs main only when the load succeeded; load records a failed load as a test failure.
        return load() && exec.runMain();
    }

    bool load() {
        const bool loaded = exec.loadProgram(program.build());
        EXPECT_TRUE(loaded) << errorCodeName(exec.exceptionCode());
        return loaded;
    }

    std::string show(std::uint32_t globalIndex) {
        return ValueFixture::show(*exec.globalVariable(globalIndex));
    }

    std::string error() const {
        // Gives the code name, with ":" and the parameter added when one is set.
        return errorCodeName(exec.exceptionCode()) +
               std::string(exec.exceptionParam().empty() ? "" : ":") + exec.exceptionParam();
    }
};

TEST_F(InterpreterTest, AssignmentAndArithmeticByType) {
    // The fixture's types keep their numbers in every program made here.
    enum : std::uint32_t { tU8, tS32, tS64, tReal, tText };
    const std::string eight("\x08\0\0\0\0\0\0\0", 8);
    const std::string oneAndAHalf("\0\0\0\0\0\0\xF8\x3F", 8);
    // The second operand may have a different type from the destination. INT32_MAX + 1 wraps to
    // INT32_MIN, -7 / 2 truncates to -3 and 255 + 1 in a byte wraps to 0. In a 64-bit value, 1
    // shifted left by 40 is 1099511627776. oneAndAHalf times 2 is 3, and eight modulo 3 is 2.
    const struct {
        std::uint32_t type;
        OperandBytes first;
        std::uint8_t operation;
        OperandBytes second;
        std::string expected;
    } cases[] = {
        {tS32, constantS32(tS32, 5), calcAdd, constantS32(tS32, 7), "12"},
        {tS32, constantS32(tS32, INT32_MAX), calcAdd, constantS32(tS32, 1),
         std::to_string(INT32_MIN)},
        {tS32, constantS32(tS32, -7), calcDivide, constantS32(tS32, 2), "-3"},
        {tS32, constantS32(tS32, 6), calcMultiply, constantS32(tS32, -7), "-42"},
        {tU8, constant(tU8, "\xFF"), calcAdd, constantS32(tS32, 1), "0"},
        {tS64, constantS32(tS32, 1), calcShiftLeft, constantS32(tS32, 40), "1099511627776"},
        {tReal, constant(tReal, oneAndAHalf), calcMultiply, constantS32(tS32, 2), "3"},
        {tText, constantString(tText, "ab"), calcAdd, constantString(tText, "cd"), "\"abcd\""},
        {tS64, constant(tS64, eight), calcModulo, constantS32(tS32, 3), "2"},
    };
    // Each case gets a fresh program and TestExec, so no global is shared between cases; the types
    // are made in the enum's order.
    for (const auto& c : cases) {
        Program fresh;
        for (const TypeCode code : {tcU8, tcS32, tcS64, tcDouble, tcString})
            fresh.type(code);
        const std::uint32_t g = fresh.global(c.type);
        Code code;
        // Assigns the first operand, then applies the operation with the second, leaving the
        // result in g.
        code.op(opAssign, {global(g), c.first}).calc(c.operation, global(g), c.second).op(opReturn);
        fresh.setMain(fresh.proc(code, "!MAIN"));
        TestExec runner;
        ASSERT_TRUE(runner.loadProgram(fresh.build()));
        EXPECT_TRUE(runner.runMain()) << errorCodeName(runner.exceptionCode());
        EXPECT_EQ(ValueFixture::show(*runner.globalVariable(g)), c.expected) << c.expected;
    }
}

// A comparison writes 1 or 0 into its destination, whether that is an Integer or a byte; strings
// compare too, and "b" >= "a" holds.
TEST_F(InterpreterTest, ComparisonsWriteZeroOrOne) {
    const std::uint32_t result = program.global(s32);
    const std::uint32_t byteResult = program.global(u8);
    Code code;
    code.compare(compareLess, global(result), constantS32(s32, 3), constantS32(s32, 4))
        .compare(compareGreaterEqual, global(byteResult), constantString(text, "b"),
                 constantString(text, "a"))
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    EXPECT_EQ(show(result), "1");
    EXPECT_EQ(show(byteResult), "1");
}

// Globals start at zero, so sum needs no assignment. The loop adds 1 through 10, giving 55, and
// the flag jump then skips the assignment of -1.
TEST_F(InterpreterTest, LoopsWithConditionalJumps) {
    // sum := 0; i := 1; while i <= 10 do begin sum := sum + i; inc(i) end
    const std::uint32_t sum = program.global(s32);
    const std::uint32_t i = program.global(s32);
    const std::uint32_t condition = program.global(u8);
    Code code;
    code.op(opAssign, {global(i), constantS32(s32, 1)})
        .label("test")
        .compare(compareLessEqual, global(condition), global(i), constantS32(s32, 10))
        .jump(opJumpIfFalse, "done", {global(condition)})
        .calc(calcAdd, global(sum), global(i))
        .op(opInc, {global(i)})
        .jump(opJump, "test")
        .label("done")
        .setFlag(global(condition), true)
        .jump(opJumpIfFlag, "end")
        .op(opAssign, {global(sum), constantS32(s32, -1)})
        .label("end")
        .jump(opJump, "next")  // a displacement of 0 goes on with the next instruction
        .label("next")
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    EXPECT_EQ(show(sum), "55");
}

// The listener runs before each instruction. Stopping ends the run as a success and leaves the
// program loaded.
TEST_F(InterpreterTest, StopEndsAnEndlessLoop) {
    Code code;
    code.label("again").jump(opJump, "again");
    int instructions = 0;
    exec.setInstructionListener([&](Exec& e) {
        if (++instructions == 1000) e.stopExecution();
    });
    EXPECT_TRUE(run(code));
    EXPECT_EQ(instructions, 1000);
    EXPECT_EQ(exec.status(), esLoaded);
}

TEST_F(InterpreterTest, TheListenerHearsEveryInstructionAcrossCallsAndReturns) {
    const std::uint32_t counter = program.global(s32);
    Code inner;
    inner.op(opInc, {global(counter)}).op(opReturn);
    const std::uint32_t innerProc = program.proc(inner);
    Code main;
    main.call(innerProc).op(opInc, {global(counter)}).call(innerProc).op(opReturn);
    std::vector<std::uint32_t> heard;
    exec.setInstructionListener([&](Exec& e) { heard.push_back(e.currentPosition()); });
    ASSERT_TRUE(run(main)) << error();
    EXPECT_EQ(show(counter), "3");
    // main's call, inner's inc and return, main's inc and call, inner again, main's return.
    const std::vector<std::uint32_t> positions = {0, 0, 6, 5, 11, 0, 6, 16};
    // Positions are offsets inside the current procedure. A call takes 5 bytes and an inc of a
    // global takes 6, so inner's return is at 6, main's inc at 5, its second call at 11 and its
    // return at 16.
    EXPECT_EQ(heard, positions);
}

TEST_F(InterpreterTest, PausedRunsContinueWhereTheyPaused) {
    const std::uint32_t counter = program.global(s32);
    Code code;
    code.op(opInc, {global(counter)}).op(opInc, {global(counter)}).op(opReturn);
    // The listener pauses once, at the first position past 0, just before the second inc.
    bool pauseOnce = true;
    exec.setInstructionListener([&](Exec& e) {
        if (pauseOnce && e.currentPosition() > 0) {
            pauseOnce = false;
            e.pauseExecution();
        }
    });
    EXPECT_TRUE(run(code));
    EXPECT_EQ(exec.status(), esPaused);
    EXPECT_EQ(show(counter), "1");
    // Continuing gives 2; starting main over would have run both incs again and given 3.
    EXPECT_TRUE(exec.runMain());
    EXPECT_EQ(show(counter), "2");
}

TEST_F(InterpreterTest, CallsPassArgumentsAndResultsThroughTheCallStack) {
    // function Twice(X: Integer): Integer; the caller pushes X, then a pointer to the result.
    const std::uint32_t result = program.global(s32);
    Code twice;
    // local(-1) is the result pointer and local(-2) is X, so the body computes X + X, and 21 gives
    // 42.
    twice.op(opAssign, {local(-1), local(-2)}).calc(calcAdd, local(-1), local(-2)).op(opReturn);
    const std::uint32_t twiceProc = program.proc(twice);
    const std::uint32_t addOneProc = program.external("ADDONE");
    Code main;
    // After Twice, result's 42 is pushed by value with result again as the output, and ADDONE
    // writes 43. opPopPopJump, followed by a four-byte displacement of zero, goes on with the next
    // instruction.
    main.op(opPush, {constantS32(s32, 21)})
        .op(opPushVar, {global(result)})
        .call(twiceProc)
        .op(opPop)
        .op(opPop)
        .op(opPush, {global(result)})
        .op(opPushVar, {global(result)})
        .call(addOneProc)
        .op(opPopPopJump, {})
        .raw(std::string(4, '\0'))
        .op(opReturn);
    ASSERT_TRUE(run(main)) << error();
    EXPECT_EQ(show(result), "43");
    // Every call has returned, so no frame is left.
    EXPECT_EQ(exec.callStack().count(), 0u);
}

TEST_F(InterpreterTest, LocalsLiveAboveTheReturnAddress) {
    const std::uint32_t result = program.global(s32);
    Code square;  // procedure Square(var R: Integer; X: Integer) with one local
    // pushType reserves the local at 1, above the return address. The parameters sit at -1 (R) and
    // -2 (X), so 9 squared lands in result as 81.
    square.pushType(s32)
        .op(opAssign, {local(1), local(-2)})
        .calc(calcMultiply, local(1), local(-2))
        .op(opAssign, {local(-1), local(1)})
        .op(opReturn);
    const std::uint32_t squareProc = program.proc(square);
    Code main;
    main.op(opPush, {constantS32(s32, 9)})
        .op(opPushVar, {global(result)})
        .call(squareProc)
        .op(opPop)
        .op(opPop)
        .op(opReturn);
    ASSERT_TRUE(run(main)) << error();
    EXPECT_EQ(show(result), "81");
}

TEST_F(InterpreterTest, HostRoutineFailuresBecomeScriptErrors) {
    const struct {
        const char* routine;
        std::string expected;
    } cases[] = {
        {"REFUSE", "erCouldNotCallProc"},
        {"THROW", "erException:host failed"},
        {"DIVIDE", "ErDivideByZero"},
        {"SIGNAL", "erCustomError:own error"},
    };
    for (const auto& c : cases) {
        Program fresh;
        // In each fresh program the external is procedure 0 and main is procedure 1. The error is
        // therefore reported in procedure 1 at position 0, where the call starts.
        const std::uint32_t routine = fresh.external(c.routine);
        Code main;
        main.call(routine).op(opReturn);
        fresh.setMain(fresh.proc(main, "!MAIN"));
        TestExec runner;
        ASSERT_TRUE(runner.loadProgram(fresh.build()));
        EXPECT_FALSE(runner.runMain()) << c.routine;
        EXPECT_EQ(errorCodeName(runner.exceptionCode()) +
                      std::string(runner.exceptionParam().empty() ? "" : ":") +
                      runner.exceptionParam(),
                  c.expected);
        EXPECT_EQ(runner.exceptionProcIndex(), 1u) << c.routine;
        EXPECT_EQ(runner.exceptionPosition(), 0u) << c.routine;
    }
}

TEST_F(InterpreterTest, ExceptBlockCatchesAndClearsTheError) {
    const std::uint32_t trace = program.global(text);
    Code code;
    // The four labels name the finally, except, second-finally and end blocks; an empty name means
    // that block is absent.
    code.pushHandler("", "except", "", "end")
        .calc(calcAdd, global(trace), constantString(text, "try "))
        .calc(calcDivide, global(trace), constantS32(s32, 0))  // type mismatch
        .calc(calcAdd, global(trace), constantString(text, "not here "))
        .popHandler(beTry)
        .label("except")
        .calc(calcAdd, global(trace), constantString(text, "except "))
        .popHandler(beExcept)
        .label("end")
        .calc(calcAdd, global(trace), constantString(text, "end"))
        .op(opReturn);
    // The except block handled the error, so the run succeeds and the error code is cleared.
    EXPECT_TRUE(run(code)) << error();
    EXPECT_EQ(show(trace), "\"try except end\"");
    EXPECT_EQ(exec.exceptionCode(), ErNoError);
}

TEST_F(InterpreterTest, FinallyRunsBeforeExceptAndExitRunsFinally) {
    const std::uint32_t trace = program.global(text);
    // try try raise finally ... end except ... end; then exit inside try/finally.
    Code code;
    // The invalid opcode raises inside the try. The finally block runs first, then except, then
    // end. The second try/finally returns from main inside its try, which runs exitFinally before
    // leaving, so the text after exitEnd is never added.
    code.pushHandler("finally", "except", "", "end")
        .calc(calcAdd, global(trace), constantString(text, "try "))
        .raw(std::string(1, char(10)))  // an invalid opcode raises
        .popHandler(beTry)
        .label("finally")
        .calc(calcAdd, global(trace), constantString(text, "finally "))
        .popHandler(beFinally)
        .label("except")
        .calc(calcAdd, global(trace), constantString(text, "except "))
        .popHandler(beExcept)
        .label("end")
        .pushHandler("exitFinally", "", "", "exitEnd")
        .label("exit")
        .op(opReturn)
        .popHandler(beTry)
        .label("exitFinally")
        .calc(calcAdd, global(trace), constantString(text, "exit-finally"))
        .popHandler(beFinally)
        .label("exitEnd")
        .calc(calcAdd, global(trace), constantString(text, " not reached"))
        .op(opReturn);
    EXPECT_TRUE(run(code)) << error();
    EXPECT_EQ(show(trace), "\"try finally except exit-finally\"");
}

TEST_F(InterpreterTest, UnhandledErrorsPropagateOutwardAndEndTheRun) {
    const std::uint32_t trace = program.global(text);
    Code failing;  // try raise finally trace end
    failing.pushHandler("finally", "", "", "end")
        .op(opAssign, {constantS32(s32, 1), constantS32(s32, 2)})
        .popHandler(beTry)
        .label("finally")
        .calc(calcAdd, global(trace), constantString(text, "inner "))
        .popHandler(beFinally)
        .label("end")
        .op(opReturn);
    const std::uint32_t failingProc = program.proc(failing);
    Code main;
    // Main's handler has only a second-finally block, outer. It runs as the error passes through,
    // after failing's own finally has added "inner ".
    main.pushHandler("", "", "outer", "end")
        .call(failingProc)
        .popHandler(beTry)
        .label("outer")
        .calc(calcAdd, global(trace), constantString(text, "outer"))
        .popHandler(beSecondFinally)
        .label("end")
        .op(opReturn);
    // No block handled the error, so the run fails with it, and the error keeps the inner
    // procedure's number.
    EXPECT_FALSE(run(main));
    EXPECT_EQ(error(), "erInvalidOpcodeParameter");  // a constant destination
    EXPECT_EQ(exec.exceptionProcIndex(), failingProc);
    EXPECT_EQ(show(trace), "\"inner outer\"");
    // An unhandled error leaves the interpreter paused, not loaded.
    EXPECT_EQ(exec.status(), esPaused);
}

TEST_F(InterpreterTest, MalformedCodeFailsWithThePartsError) {
    const std::uint32_t g = 0;
    // Each case writes a small main procedure and gives the error and the position where it is
    // reported. A jump out of the code reports 261, past the five bytes, not the jump's own 0. A
    // lone opNop with no return runs off at position 1.
    const struct {
        const char* name;
        std::function<void(Code&, InterpreterTest&)> code;
        std::string expected;
        std::uint32_t position;
    } cases[] = {
        {"opcode 10", [](Code& c, auto&) { c.raw(std::string(1, char(10))); }, "erInvalidOpcode",
         0},
        {"opcode 200", [](Code& c, auto&) { c.op(opNop).raw("\xC8"); }, "erInvalidOpcode", 1},
        {"operand kind 4", [](Code& c, auto&) { c.op(opInc, {rawOperand(4, 0)}); },
         "erInvalidOpcodeParameter", 0},
        {"global out of range", [](Code& c, auto&) { c.op(opInc, {global(7)}); },
         "erOutOfGlobalVarsRange", 0},
        {"local out of range", [](Code& c, auto&) { c.op(opInc, {local(5)}); },
         "erOutOfGlobalVarsRange", 0},
        {"indexed local out of range", [](Code& c, auto&) { c.op(opInc, {element(local(5), 0)}); },
         "erOutOfStackRange", 0},
        {"element -1",
         [](Code& c, auto& t) {
             // Index -1 into the empty array fails at the inc. The inc starts at 15, after the
             // assignment's 15 bytes.
             c.op(opAssign, {global(2), constantS32(t.s32, -1)})
                 .op(opInc, {elementAt(global(1), global(2))});
         },
         "ErOutOfRange", 15},
        {"running off the end", [](Code& c, auto&) { c.op(opNop); }, "ErOutOfRange", 1},
        {"jump outside", [](Code& c, auto&) { c.raw(std::string("\x06\x00\x01\x00\x00", 5)); },
         "ErOutOfRange", 261},
        {"missing procedure", [](Code& c, auto&) { c.call(99); }, "erOutOfProcRange", 0},
        {"truncated operand", [](Code& c, auto&) { c.raw(std::string("\x17\x00\x00", 3)); },
         "ErOutOfRange", 0},
        {"constant destination",
         [](Code& c, auto& t) {
             // Assigning into a constant is rejected as a bad operand, not as a type error.
             c.op(opAssign, {constantS32(t.s32, 1), constantS32(t.s32, 2)});
         },
         "erInvalidOpcodeParameter", 0},
        {"pop of the return address", [](Code& c, auto&) { c.op(opPop); }, "erOutOfStackRange", 0},
        {"pop handler without handler", [](Code& c, auto&) { c.popHandler(beTry); }, "ErOutOfRange",
         0},
        {"condition of a string",
         [](Code& c, auto& t) {
             // A string constant cannot serve as a jump condition.
             c.jump(opJumpIfTrue, "x", {constantString(t.text, "s")}).label("x");
         },
         "erInvalidType", 0},
        {"null pointer", [](Code& c, auto&) { c.op(opInc, {global(3)}); }, "erNullPointerException",
         0},
    };
    for (const auto& c : cases) {
        Program fresh;
        // Same type order as the fixture, so the t.s32 and t.text numbers the cases use are valid
        // here too.
        fresh.type(tcU8), fresh.type(tcS32), fresh.type(tcS64), fresh.type(tcDouble),
            fresh.type(tcString), fresh.type(tcPointer);
        const std::uint32_t array = fresh.arrayType(1);
        fresh.global(1);      // 0: Integer
        fresh.global(array);  // 1: array of Integer (empty)
        fresh.global(1);      // 2: Integer
        fresh.global(5);      // 3: pointer without target
        Code code;
        // The case uses the fixture only for its type numbers.
        c.code(code, *this);
        fresh.setMain(fresh.proc(code, "!MAIN"));
        TestExec runner;
        ASSERT_TRUE(runner.loadProgram(fresh.build())) << c.name;
        EXPECT_FALSE(runner.runMain()) << c.name;
        EXPECT_EQ(errorCodeName(runner.exceptionCode()), c.expected) << c.name;
        EXPECT_EQ(runner.exceptionPosition(), c.position) << c.name;
        static_cast<void>(g);
    }
}

TEST_F(InterpreterTest, CodeThatOverlapsItselfRunsAsItsBytesSay) {
    // A jump into the last six bytes of a whole-number constant, which read as an inc of g0;
    // the assignment that holds them runs later and goes on after itself, past the inc.
    const std::uint32_t g0 = program.global(s32);
    const std::uint32_t passes = program.global(s32);
    const std::uint32_t again = program.global(u8);
    const std::uint32_t held = program.global(s64);
    // The bytes of an inc of g0. Placed after two zero bytes in the 64-bit constant, they become
    // its last six bytes, where the first jump lands.
    const std::string inc = std::string(1, char(opInc)) + global(g0).bytes;
    Code code;
    code.raw(std::string("\x06\x0D\x00\x00\x00", 5))  // to position 18, inside the next one
        .label("outer")
        .op(opAssign, {global(held), constant(s64, std::string(2, '\0') + inc)})
        .op(opInc, {global(passes)})
        .compare(compareLess, global(again), global(passes), constantS32(s32, 2))
        .jump(opJumpIfTrue, "outer", {global(again)})
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    // g0 was incremented only by the first jump into the constant. The two later runs of the whole
    // assignment step over those bytes.
    EXPECT_EQ(show(g0), "1");
    EXPECT_EQ(show(passes), "2");
    // held takes the eight bytes, inc opcode included, so it is not zero.
    EXPECT_NE(show(held), "0");
}

TEST_F(InterpreterTest, UnaryInstructionsByType) {
    const std::uint32_t integer = program.global(s32);
    const std::uint32_t byte = program.global(u8);
    const std::uint32_t big = program.global(s64);
    const std::uint32_t number = program.global(real);
    Code code;
    code.op(opAssign, {global(integer), constantS32(s32, 5)})
        .op(opNegate, {global(integer)})  // -5
        .op(opBitNot, {global(integer)})  // 4
        .op(opBoolNot, {global(byte)})    // 1
        .op(opDec, {global(big)})         // -1
        .op(opBitNot, {global(big)})      // 0
        .op(opBoolNot, {global(big)})     // 1
        .op(opAssign, {global(number), constantS32(s32, 3)})
        .op(opNegate, {global(number)})       // -3
        .op(opNegate, {constantS32(s32, 7)})  // a constant is used, not changed
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    EXPECT_EQ(show(integer), "4");
    EXPECT_EQ(show(byte), "1");
    EXPECT_EQ(show(big), "1");
    EXPECT_EQ(show(number), "-3");
}

TEST_F(InterpreterTest, PointersAreSetToVariablesOrToOwnedCopies) {
    const std::uint32_t target = program.global(s32);
    const std::uint32_t reference = program.global(pointer);
    const std::uint32_t copy = program.global(pointer);
    const std::uint32_t seen = program.global(s32);
    Code code;
    // reference points at target itself, while copy points at its own value made from target.
    // Assigning to a pointer global writes where it points. The last setPointer has a non-pointer
    // destination and fails the run, but the earlier results stay: target 2, seen 1, copy 9.
    code.op(opAssign, {global(target), constantS32(s32, 1)})
        .op(opSetPointer, {global(reference), global(target)})
        .op(opSetPointerToCopy, {global(copy), global(target)})
        .op(opAssign, {global(reference), constantS32(s32, 2)})  // writes the target
        .op(opAssign, {global(seen), global(copy)})              // the copy kept 1
        .op(opSetPointerToCopy, {global(copy), constantS32(s32, 9)})
        .op(opSetPointer, {global(seen), global(target)})  // not a pointer
        .op(opReturn);
    EXPECT_FALSE(run(code));
    EXPECT_EQ(error(), "erInvalidOpcodeParameter");
    EXPECT_EQ(show(target), "2");
    EXPECT_EQ(show(seen), "1");
    EXPECT_EQ(show(copy), "9");
}

TEST_F(InterpreterTest, ProceduralValuesCallByNumber) {
    // Only a procedural value or a Cardinal (the procedure number) can be assigned to one.
    const std::uint32_t procedural = program.procType(std::string("\0", 1));
    const std::uint32_t target = program.global(procedural);
    Code code;
    // Assigning a procedural constant works; the Integer constant then fails with the
    // type-mismatch exception.
    code.op(opAssign, {global(target), constant(procedural, std::string(4, '\0'))})
        .op(opAssign, {global(target), constantS32(s32, 0)})
        .op(opReturn);
    EXPECT_FALSE(run(code));
    EXPECT_EQ(error(), "erException:Type Mismatch");

    Program fresh;
    // Type 0 here is the Cardinal type, so constantS32(0, n) carries a procedure number.
    fresh.type(tcU32);
    const std::uint32_t freshProcedural = fresh.procType(std::string("\0", 1));
    const std::uint32_t freshCounter = fresh.global(0);
    const std::uint32_t freshTarget = fresh.global(freshProcedural);
    Code body;
    body.op(opInc, {global(freshCounter)}).op(opReturn);
    const std::uint32_t bodyProc = fresh.proc(body);
    Code main;
    main.op(opAssign, {global(freshTarget), constantS32(0, std::int32_t(bodyProc))})
        .op(opCallVar, {global(freshTarget)})
        .op(opCallVar, {global(freshTarget)})
        .op(opAssign, {global(freshTarget), constantS32(0, 2)})  // the main procedure itself
        .op(opCallVar, {global(freshTarget)})
        .op(opReturn);
    fresh.setMain(fresh.proc(main, "!MAIN"));
    TestExec runner;
    ASSERT_TRUE(runner.loadProgram(fresh.build()));
    // The first two calls ran body, so the counter is 2. The third call's number is refused with
    // erOutOfProcRange.
    EXPECT_FALSE(runner.runMain());
    EXPECT_EQ(errorCodeName(runner.exceptionCode()), std::string("erOutOfProcRange"));
    EXPECT_EQ(ValueFixture::show(*runner.globalVariable(freshCounter)), "2");
}

TEST_F(InterpreterTest, RunawayRecursionEndsWithAnError) {
    Code recurse;
    // Procedure 0 calls itself with no end, until the interpreter stops it with erOutOfStackRange.
    recurse.call(0).op(opReturn);
    program.proc(recurse);
    Code main;
    main.call(0).op(opReturn);
    EXPECT_FALSE(run(main));
    EXPECT_EQ(error(), "erOutOfStackRange");
}

TEST_F(InterpreterTest, RunawayStackGrowthEndsWithAnError) {
    // Each pass pushes another 200 MiB local, so the stack cannot keep growing and the run fails
    // with erOutOfMemory.
    const std::uint32_t huge = program.staticArrayType(u8, 200 * 1024 * 1024);
    Code code;
    code.label("again").pushType(huge).jump(opJump, "again");
    EXPECT_FALSE(run(code));
    EXPECT_EQ(error(), "erOutOfMemory");
}

TEST_F(InterpreterTest, HostCallsRunAProcedureAndReturn) {
    const std::uint32_t counter = program.global(s32);
    Code addTo;  // procedure AddTo(X: Integer): adds X to the counter
    addTo.calc(calcAdd, global(counter), local(-1)).op(opReturn);
    const std::uint32_t addToProc = program.proc(addTo);
    Code main;
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(load());
    ValueFixture values;
    // values owns the argument slot, which outlives both calls.
    Slot& argument = values.make(tcS32, 5);
    // The slot is passed as X, and each call adds 5, giving 10.
    EXPECT_TRUE(exec.callProcedure({&argument}, addToProc)) << error();
    EXPECT_TRUE(exec.callProcedure({&argument}, addToProc)) << error();
    EXPECT_EQ(show(counter), "10");
    EXPECT_EQ(exec.callStack().count(), 0u);
    // Host calls leave no frame and keep the program loaded.
    EXPECT_EQ(exec.status(), esLoaded);
    EXPECT_FALSE(exec.callProcedure({}, 99));
    EXPECT_EQ(error(), "erOutOfProcRange");
}

TEST_F(InterpreterTest, MainProcedureMustBeAScriptProcedure) {
    // An external as main loads but cannot be run, and the status stays loaded.
    program.setMain(program.external("ADDONE"));
    ASSERT_TRUE(load());
    EXPECT_FALSE(exec.runMain());
    EXPECT_EQ(error(), "erNoMainProc");
    EXPECT_EQ(exec.status(), esLoaded);

    // A program built with nothing in it also loads, and running it fails.
    Program empty;
    TestExec withoutMain;
    ASSERT_TRUE(withoutMain.loadProgram(empty.build()));
    EXPECT_FALSE(withoutMain.runMain());
}

TEST_F(InterpreterTest, ResetGlobalsAfterARunWhenAsked) {
    const std::uint32_t value = program.global(text);
    Code code;
    code.op(opAssign, {global(value), constantString(text, "kept")}).op(opReturn);
    ASSERT_TRUE(run(code));
    EXPECT_EQ(show(value), "\"kept\"");
    // With cleanup on, the next run still assigns "kept", but the globals are reset afterwards, so
    // the string is empty.
    exec.setCleanupAfterRun(true);
    EXPECT_TRUE(exec.runMain());
    EXPECT_EQ(show(value), "\"\"");
}

}  // namespace
}  // namespace tarn::script::runtime
