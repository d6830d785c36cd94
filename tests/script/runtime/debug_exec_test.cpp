// The debug information read back, source locations while running, stepping and pausing.
#include "script/runtime/debug_exec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler.h"
#include "script/compiler/debug_output.h"
#include "script/compiler/pascal_compiler.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_compare.h"

namespace tarn::script::runtime {
namespace {

using namespace test;

// Debug information as the compiler writes it: name lists by hand, line records by the
// compiler's own writer.
class DebugBytes {
public:
    // Procedure names (code 0) or global names (code 1).
    DebugBytes& names(char code, std::initializer_list<std::string> names) {
        bytes_ += code;
        return nameList(names);
    }
    // Parameter names (code 2) or local names (code 3) of a procedure.
    DebugBytes& procNames(char code, std::uint32_t proc, std::initializer_list<std::string> names) {
        bytes_ += code;
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += static_cast<char>((proc >> shift) & 0xFF);
        return nameList(names);
    }
    // A line record whose source position is row * 100 + column.
    DebugBytes& line(const std::string& file, std::uint32_t proc, std::uint32_t codePosition,
                     std::uint32_t row, std::uint32_t column = 1) {
        compiler::DebugOutput output;
        output.offerLineRecord(file, proc, codePosition,
                               {static_cast<std::int64_t>(row * 100 + column), row, column});
        bytes_ += output.bytes();
        return *this;
    }
    DebugBytes& raw(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    DebugBytes& nameList(std::initializer_list<std::string> names) {
        for (const std::string& name : names)
            (bytes_ += name) += '\1';
        bytes_ += '\0';
        return *this;
    }

    std::string bytes_;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? "," : "") + names[i];
    return "[" + text + "]";
}

// A program of three procedures, each of its statements on a line of its own:
//   procedure Q;  begin Total += 1 (row 20) end (row 21);                   in lib.inc
//   procedure P;  begin Q (row 10); Total += 10 (row 11) end (row 12);      in lib.inc
//   begin P (row 1); Total += 100 (row 2) end. (row 3)                      in main.ps
class DebugExecTest : public ::testing::Test {
public:
    Program program;
    DebugExec exec;
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t total = program.global(s32, "TOTAL");
    std::uint32_t q = 0;
    std::uint32_t p = 0;
    std::uint32_t main = 0;
    DebugBytes debug;

    void SetUp() override {
        Code qCode;
        debug.line("lib.inc", 0, qCode.position(), 20);
        qCode.calc(calcAdd, global(total), constantS32(s32, 1));
        debug.line("lib.inc", 0, qCode.position(), 21);
        qCode.op(opReturn);
        q = program.proc(qCode);

        Code pCode;
        debug.line("lib.inc", 1, pCode.position(), 10);
        pCode.call(q);
        debug.line("lib.inc", 1, pCode.position(), 11);
        pCode.calc(calcAdd, global(total), constantS32(s32, 10));
        debug.line("lib.inc", 1, pCode.position(), 12);
        pCode.op(opReturn);
        p = program.proc(pCode);

        Code mainCode;
        debug.line("main.ps", 2, mainCode.position(), 1);
        mainCode.call(p);
        debug.line("main.ps", 2, mainCode.position(), 2);
        mainCode.calc(calcAdd, global(total), constantS32(s32, 100));
        debug.line("main.ps", 2, mainCode.position(), 3);
        mainCode.op(opReturn);
        main = program.proc(mainCode, "!MAIN");
        program.setMain(main);
    }

    void load() {
        ASSERT_TRUE(exec.loadProgram(program.build()));
        exec.loadDebugInfo(debug.bytes());
    }

    std::int32_t totalValue() const {
        return *static_cast<const std::int32_t*>(exec.globalVariable(total)->data());
    }
};

TEST_F(DebugExecTest, ReadsNamesAndPositionsAndStopsAtMalformedRecords) {
    const std::string noProc("\xFF\xFF\xFF\xFF", 4);
    const struct {
        DebugBytes bytes;
        std::string summary;
    } cases[] = {
        {DebugBytes()
             .names(0, {"", "P", "Q"})
             .names(1, {"Total"})
             .procNames(2, 1, {"Result", "X"})
             .procNames(3, 1, {"I"})
             .line("lib.inc", 1, 0, 10),
         "procs=[,P,Q] globals=[Total] parameters=[Result,X] locals=[I] lines=1"},
        // A name that its list ends without byte 1 is no name.
        {DebugBytes().raw(std::string("\0A\1B\0", 5)),
         "procs=[A] globals=[] parameters=[] locals=[] lines=0"},
        // The number of no procedure ends the reading; what came before stays.
        {DebugBytes()
             .line("lib.inc", 1, 0, 10)
             .raw("\4lib.inc\1" + noProc + std::string(16, '\0'))
             .line("lib.inc", 1, 0, 11),
         "procs=[] globals=[] parameters=[] locals=[] lines=1"},
        {DebugBytes().procNames(2, 1, {"X"}).raw("\2" + noProc + "Y\1\0").procNames(3, 1, {"I"}),
         "procs=[] globals=[] parameters=[X] locals=[] lines=0"},
        // So does a number beyond the loaded procedures.
        {DebugBytes().names(1, {"Total"}).line("lib.inc", 3, 0, 10).names(0, {"X"}),
         "procs=[] globals=[Total] parameters=[] locals=[] lines=0"},
        // An unknown record code discards everything read before it.
        {DebugBytes().names(0, {"", "P"}).line("lib.inc", 1, 0, 10).raw("\7"),
         "procs=[] globals=[] parameters=[] locals=[] lines=0"},
    };
    load();
    const auto summary = [this] {
        const ProcDebugInfo* info = exec.debugInfo().procInfo(p);
        return "procs=" + joined(exec.debugInfo().procNames()) +
               " globals=" + joined(exec.debugInfo().globalNames()) +
               " parameters=" + joined(info ? info->parameterNames : std::vector<std::string>{}) +
               " locals=" + joined(info ? info->localNames : std::vector<std::string>{}) +
               " lines=" + std::to_string(info ? info->positions.size() : 0);
    };
    for (const auto& c : cases) {
        exec.loadDebugInfo(c.bytes.bytes());
        EXPECT_EQ(summary(), c.summary) << c.summary;
    }

    // Cut anywhere, the data keeps every record that it holds whole.
    const std::string& whole = debug.bytes();
    std::size_t lastCount = 0;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        exec.loadDebugInfo(whole.substr(0, length));
        std::size_t count = 0;
        for (const std::uint32_t proc : {q, p, main})
            if (const ProcDebugInfo* info = exec.debugInfo().procInfo(proc))
                count += info->positions.size();
        EXPECT_GE(count, lastCount);
        EXPECT_LE(count - lastCount, 1u);
        lastCount = count;
    }
    EXPECT_EQ(lastCount, 8u);

    // Without a loaded program nothing is kept.
    DebugExec unloaded;
    unloaded.loadDebugInfo(debug.bytes());
    EXPECT_TRUE(unloaded.debugInfo().procNames().empty());
    EXPECT_EQ(unloaded.debugInfo().procInfo(0u), nullptr);
}

TEST_F(DebugExecTest, ReportsEachSourceLineAsExecutionReachesIt) {
    load();
    std::vector<std::string> lines;
    exec.setOnSourceLine([&](DebugExec& running, const std::string& file, std::uint32_t position,
                             std::uint32_t row, std::uint32_t column) {
        EXPECT_EQ(row, running.currentRow());
        lines.push_back(file + "(" + std::to_string(row) + ":" + std::to_string(column) + ")@" +
                        std::to_string(position));
    });
    ASSERT_TRUE(exec.runMain());
    EXPECT_EQ(lines, (std::vector<std::string>{"main.ps(1:1)@101", "lib.inc(10:1)@1001",
                                               "lib.inc(20:1)@2001", "lib.inc(21:1)@2101",
                                               "lib.inc(11:1)@1101", "lib.inc(12:1)@1201",
                                               "main.ps(2:1)@201", "main.ps(3:1)@301"}));
    EXPECT_EQ(exec.currentFile(), "main.ps");
    EXPECT_EQ(exec.currentRow(), 3u);

    lines.clear();
    exec.setDebugEnabled(false);
    ASSERT_TRUE(exec.runMain());
    EXPECT_TRUE(lines.empty());
}

TEST_F(DebugExecTest, StepsIntoAndOverCallsFromAPause) {
    using Action = void (DebugExec::*)();
    const Action into = &DebugExec::stepInto;
    const Action over = &DebugExec::stepOver;
    const Action resume = &DebugExec::resume;
    const Action stop = &DebugExec::stopExecution;
    const struct {
        std::vector<Action> actions;
        std::vector<std::uint32_t> pausedRows;
        std::int32_t total;
    } cases[] = {
        {{into, into, into, into, into, into, into, into}, {1, 10, 20, 21, 11, 12, 2, 3}, 111},
        {{over, over, over}, {1, 2, 3}, 111},
        // Over Q from inside P, then out of P back to the main procedure.
        {{into, over, over, over, resume}, {1, 10, 11, 12, 2}, 111},
        {{into, into, resume}, {1, 10, 20}, 111},
        {{into, stop}, {1, 10}, 0},
    };
    for (const auto& c : cases) {
        load();
        std::size_t next = 0;
        std::vector<std::uint32_t> pausedRows;
        exec.setOnIdleCall([&](DebugExec& paused) {
            pausedRows.push_back(paused.currentRow());
            (paused.*(next < c.actions.size() ? c.actions[next++] : resume))();
        });
        exec.pauseExecution();
        EXPECT_TRUE(exec.runMain());
        EXPECT_EQ(pausedRows, c.pausedRows);
        EXPECT_EQ(totalValue(), c.total);
        EXPECT_EQ(exec.status(), esLoaded);
    }
}

TEST_F(DebugExecTest, PausingWithoutAnIdleHandlerOnlyChangesTheMode) {
    load();
    exec.pauseExecution();
    EXPECT_EQ(exec.debugMode(), dmPaused);
    EXPECT_TRUE(exec.runMain());
    EXPECT_EQ(totalValue(), 111);
    EXPECT_EQ(exec.debugMode(), dmPaused);
    // Loading returns to running, as does clearing the debug information.
    load();
    EXPECT_EQ(exec.debugMode(), dmRun);
}

// A recursive procedure: R increments N and calls itself while N < 3.
//   procedure R; begin Inc(N) (row 30); if N < 3 then R (row 31) end (row 32);
//   begin R (row 1) end. (row 2)
// A program with a whole-number global `n` and a Boolean global `more`, for a procedure that
// counts its calls and calls itself while `more` is set.
struct CountingProgram {
    Program program;
    std::uint32_t s32 = program.type(tcS32);
    std::uint32_t n = program.global(s32);
    std::uint32_t more = program.global(program.type(tcU8));
};

TEST(DebugExec, StepOverStaysInTheCallOfARecursiveProcedure) {
    CountingProgram counting;
    auto& [program, s32, n, more] = counting;
    DebugBytes debug;
    Code r;
    debug.line("r.ps", 0, r.position(), 30);
    r.op(opInc, {global(n)});
    debug.line("r.ps", 0, r.position(), 31);
    r.compare(compareLess, global(more), global(n), constantS32(s32, 3))
        .jump(opJumpIfFalse, "done", {global(more)})
        .call(0)
        .label("done");
    debug.line("r.ps", 0, r.position(), 32);
    r.op(opReturn);
    program.proc(r);
    Code main;
    debug.line("r.ps", 1, main.position(), 1);
    main.call(0);
    debug.line("r.ps", 1, main.position(), 2);
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));

    DebugExec exec;
    ASSERT_TRUE(exec.loadProgram(program.build()));
    exec.loadDebugInfo(debug.bytes());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pauses;  // row, stack base
    const std::vector<void (DebugExec::*)()> actions = {&DebugExec::stepInto, &DebugExec::stepOver,
                                                        &DebugExec::stepOver, &DebugExec::stepOver};
    exec.setOnIdleCall([&](DebugExec& paused) {
        pauses.emplace_back(paused.currentRow(), paused.stackBase());
        (paused.*
         (pauses.size() <= actions.size() ? actions[pauses.size() - 1] : &DebugExec::resume))();
    });
    exec.pauseExecution();
    ASSERT_TRUE(exec.runMain());
    ASSERT_EQ(pauses.size(), 5u);
    const std::uint32_t outer = pauses[1].second;
    EXPECT_EQ(pauses,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                  {1, Exec::kNone}, {30, outer}, {31, outer}, {32, outer}, {2, Exec::kNone}}));
}

// A host routine that records where the debugging interpreter stands when it is called.
bool probe(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack&) {
    const auto& debugging = static_cast<const DebugExec&>(exec);
    reinterpret_cast<std::vector<std::string>*>(proc.tag1)->push_back(
        debugging.currentFile() + ":" + std::to_string(debugging.currentRow()));
    return true;
}

// Runs the program under the debugging interpreter with the debug information, with a line
// listener when `listening`, else freely: what PROBE saw, then "end" and the row of the end.
std::vector<std::string> runProbed(const Program& program, const DebugBytes& debug,
                                   bool listening) {
    std::vector<std::string> seen;
    DebugExec exec;
    exec.addFunctionHandler("PROBE", &probe, reinterpret_cast<std::uintptr_t>(&seen));
    EXPECT_TRUE(exec.loadProgram(program.build()));
    exec.loadDebugInfo(debug.bytes());
    if (listening)
        exec.setOnSourceLine(
            [](DebugExec&, const std::string&, std::uint32_t, std::uint32_t, std::uint32_t) {});
    EXPECT_TRUE(exec.runMain());
    seen.push_back("end " + std::to_string(exec.currentRow()));
    return seen;
}

TEST(DebugExec, KeepsTheLocationUntilAProcedureWithoutRecordsRuns) {
    Program program;
    const std::uint32_t probeProc = program.external("PROBE");
    Code withoutRecords;
    withoutRecords.call(probeProc).op(opReturn);
    const std::uint32_t plain = program.proc(withoutRecords);
    DebugBytes debug;
    Code main;
    debug.line("main.ps", 2, main.position(), 1);
    main.call(probeProc).call(probeProc).call(plain).call(probeProc);
    debug.line("main.ps", 2, main.position(), 5);
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));

    std::vector<std::string> seen;
    DebugExec exec;
    exec.addFunctionHandler("PROBE", &probe, reinterpret_cast<std::uintptr_t>(&seen));
    ASSERT_TRUE(exec.loadProgram(program.build()));
    exec.loadDebugInfo(debug.bytes());
    ASSERT_TRUE(exec.runMain());
    EXPECT_EQ(seen, (std::vector<std::string>{"main.ps:1", "main.ps:1", ":0", ":0"}));
    EXPECT_EQ(exec.currentRow(), 5u);
}

// Running freely, the debugger looks only where it has to; what a host routine sees of the
// location must still be what it sees with a listener that is told of every line.
TEST(DebugExec, RunningFreelyKeepsTheLocationALineListenerWouldSee) {
    CountingProgram counting;
    auto& [program, s32, n, more] = counting;
    const std::uint32_t probeProc = 1;
    DebugBytes debug;
    // A recursive procedure with records (number 0), calling the probe on both sides of its own
    // call.
    Code r;
    debug.line("r.ps", 0, r.position(), 10);
    r.op(opInc, {global(n)}).call(probeProc);
    debug.line("r.ps", 0, r.position(), 11);
    r.compare(compareLess, global(more), global(n), constantS32(s32, 3))
        .jump(opJumpIfFalse, "done", {global(more)})
        .call(0)
        .call(probeProc)
        .label("done");
    debug.line("r.ps", 0, r.position(), 12);
    r.call(probeProc).op(opReturn);
    program.proc(r);
    EXPECT_EQ(program.external("PROBE"), probeProc);
    Code withoutRecords;
    withoutRecords.call(probeProc).op(opReturn);
    const std::uint32_t plain = program.proc(withoutRecords);
    Code main;
    debug.line("r.ps", 3, main.position(), 1);
    main.call(probeProc).call(0).call(probeProc);
    debug.line("r.ps", 3, main.position(), 2);
    main.call(plain).call(probeProc);
    debug.line("r.ps", 3, main.position(), 3);
    main.call(probeProc).op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));

    const std::vector<std::string> freely = runProbed(program, debug, false);
    EXPECT_EQ(freely, runProbed(program, debug, true));
    // After a call returns, the location is the last one the call reached.
    EXPECT_EQ(freely,
              (std::vector<std::string>{"r.ps:1", "r.ps:10", "r.ps:10", "r.ps:10", "r.ps:12",
                                        "r.ps:12", "r.ps:12", "r.ps:12", "r.ps:12", "r.ps:12", ":0",
                                        ":0", "r.ps:3", "end 3"}));
}

TEST(DebugExec, RunningFreelyNotesALoopsJumpBackOnItsOwnLine) {
    CountingProgram counting;
    auto& [program, s32, n, more] = counting;
    const std::uint32_t probeProc = program.external("PROBE");
    const std::uint32_t steps = program.global(s32);
    const std::uint32_t mainProc = 1;
    DebugBytes debug;
    // Probe; while n < 3 do begin Inc(steps); Inc(n) end; Probe, with the jump back on a line
    // of its own and no record at the test or after the loop: the last probe sees where the
    // loop left.
    Code main;
    debug.line("w.ps", mainProc, main.position(), 1);
    main.call(probeProc)
        .label("test")
        .compare(compareLess, global(more), global(n), constantS32(s32, 3))
        .jump(opJumpIfFalse, "done", {global(more)});
    debug.line("w.ps", mainProc, main.position(), 2);
    main.op(opInc, {global(steps)});
    debug.line("w.ps", mainProc, main.position(), 3);
    main.op(opInc, {global(n)});
    debug.line("w.ps", mainProc, main.position(), 4);
    main.jump(opJump, "test").label("done").call(probeProc).op(opReturn);
    EXPECT_EQ(program.proc(main, "!MAIN"), mainProc);
    program.setMain(mainProc);

    const std::vector<std::string> freely = runProbed(program, debug, false);
    EXPECT_EQ(freely, runProbed(program, debug, true));
    EXPECT_EQ(freely, (std::vector<std::string>{"w.ps:1", "w.ps:4", "end 4"}));
}

// A host routine that asks the debugging interpreter to pause.
bool pauseHere(Exec& exec, ExternalProcRec&, ValueStack&, ValueStack&) {
    exec.pauseExecution();
    return true;
}

// Instructions between recorded locations run without the debugger's look at each, yet a pause
// asked for by a host routine still comes before the very next instruction.
TEST(DebugExec, PausesRightAfterAHostRoutineThatAsksForIt) {
    Program program;
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t n = program.global(s32);
    const std::uint32_t pause = program.external("PAUSEHERE");
    DebugBytes debug;
    Code main;
    debug.line("main.ps", 1, main.position(), 1);
    main.op(opInc, {global(n)}).call(pause);
    const std::uint32_t afterCall = main.position();
    main.op(opInc, {global(n)}).op(opInc, {global(n)});
    debug.line("main.ps", 1, main.position(), 2);
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));

    DebugExec exec;
    exec.addFunctionHandler("PAUSEHERE", &pauseHere, 0);
    ASSERT_TRUE(exec.loadProgram(program.build()));
    exec.loadDebugInfo(debug.bytes());
    std::vector<std::uint32_t> pausedAt;
    exec.setOnIdleCall([&](DebugExec& paused) {
        pausedAt.push_back(paused.currentPosition());
        paused.resume();
    });
    ASSERT_TRUE(exec.runMain());
    EXPECT_EQ(pausedAt, std::vector<std::uint32_t>{afterCall});
    EXPECT_EQ(*static_cast<const std::int32_t*>(exec.globalVariable(n)->data()), 3);
}

TEST_F(DebugExecTest, LocatesRunTimeErrorsAtTheirStatement) {
    // procedure P; begin Total += 10; ; Total := Total div Zero end; in err.inc, where the
    // empty statement and the failing one share their code offset.
    Program failing;
    const std::uint32_t s32Type = failing.type(tcS32);
    const std::uint32_t sum = failing.global(s32Type);
    const std::uint32_t zero = failing.global(s32Type);
    DebugBytes lines;
    Code pCode;
    lines.line("err.inc", 0, pCode.position(), 10, 3);
    pCode.calc(calcAdd, global(sum), constantS32(s32Type, 10));
    lines.line("err.inc", 0, pCode.position(), 11, 3);
    lines.line("err.inc", 0, pCode.position(), 11, 5);
    pCode.calc(calcAdd, global(sum), constantS32(s32Type, 1))
        .calc(calcDivide, global(sum), global(zero));
    lines.line("err.inc", 0, pCode.position(), 12, 1);
    pCode.op(opReturn);
    failing.proc(pCode);
    Code mainCode;
    lines.line("main.ps", 1, mainCode.position(), 4, 2);
    mainCode.call(0).op(opReturn);
    failing.setMain(failing.proc(mainCode, "!MAIN"));

    CustomDebugExec runner;
    ASSERT_TRUE(runner.loadProgram(failing.build()));
    runner.loadDebugInfo(lines.bytes());
    EXPECT_FALSE(runner.runMain());
    EXPECT_EQ(runner.exceptionCode(), ErDivideByZero);
    const PositionRecord* location = runner.exceptionLocation();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->fileName, "err.inc");
    EXPECT_EQ(location->row, 11u);
    EXPECT_EQ(location->column, 5u);

    // Without records for the failing procedure the place is unknown.
    runner.loadDebugInfo(DebugBytes().line("main.ps", 1, 0, 4, 2).bytes());
    EXPECT_FALSE(runner.runMain());
    EXPECT_EQ(runner.exceptionLocation(), nullptr);
}

// A script compiled by the compiler, with the debug information it writes.
class CompiledScriptTest : public ::testing::Test {
public:
    DebugExec exec;

    void load(const std::string& source) {
        compiler::PascalCompiler compiler;
        compiler.setOnUses(
            [](compiler::PascalCompiler&, const std::string& unit) { return unit == "SYSTEM"; });
        ASSERT_TRUE(compiler.compileScript(source))
            << (compiler.messageCount() ? compiler.message(0).fullText() : "");
        std::string container;
        std::string debugInfo;
        ASSERT_TRUE(compiler.output(container) && compiler.debugOutput(debugInfo));
        ASSERT_TRUE(exec.loadProgram(container));
        exec.loadDebugInfo(debugInfo);
    }
};

const char* const kNestedCalls =
    "var Total: Integer;\n"
    "procedure Inner;\n"
    "begin\n"
    "  Total := Total + 1;\n"
    "end;\n"
    "procedure Outer;\n"
    "begin\n"
    "  Inner;\n"
    "  Total := Total + 10;\n"
    "end;\n"
    "begin\n"
    "  Outer;\n"
    "  Total := Total + 100;\n"
    "end.";

TEST_F(CompiledScriptTest, ReportsTheLinesOfACompiledScript) {
    load(kNestedCalls);
    std::vector<std::string> lines;
    exec.setOnSourceLine([&](DebugExec&, const std::string&, std::uint32_t, std::uint32_t row,
                             std::uint32_t column) {
        lines.push_back(std::to_string(row) + ":" + std::to_string(column));
    });
    ASSERT_TRUE(exec.runMain());
    EXPECT_EQ(lines, (std::vector<std::string>{"12:3", "8:3", "4:3", "5:1", "9:3", "10:1", "13:3",
                                               "14:1"}));
}

// Counting loops, whose steps also run the loop's test without the debugger's look in between.
TEST_F(CompiledScriptTest, ReportsTheLinesOfEachRoundOfACountingLoop) {
    load(
        "var I, Total: Integer;\n"
        "procedure Count(N: Integer);\n"
        "var K: Integer;\n"
        "begin\n"
        "  for K := 1 to N do\n"
        "    Total := Total + K;\n"
        "end;\n"
        "begin\n"
        "  for I := 2 downto 1 do\n"
        "    Count(I);\n"
        "end.");
    std::vector<std::uint32_t> rows;
    exec.setOnSourceLine([&](DebugExec&, const std::string&, std::uint32_t, std::uint32_t row,
                             std::uint32_t) { rows.push_back(row); });
    ASSERT_TRUE(exec.runMain());
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{9, 10, 5, 6, 6, 7, 10, 5, 6, 7, 11}));
}

TEST_F(CompiledScriptTest, StepsThroughACompiledScript) {
    using Action = void (DebugExec::*)();
    const Action into = &DebugExec::stepInto;
    const Action over = &DebugExec::stepOver;
    const Action stop = &DebugExec::stopExecution;
    const struct {
        std::vector<Action> actions;
        std::vector<std::uint32_t> pausedRows;
    } cases[] = {
        {{into, into, into, into, into, into, into, into}, {12, 8, 4, 5, 9, 10, 13, 14}},
        {{over, over, over}, {12, 13, 14}},
        {{into, over, over, over}, {12, 8, 9, 10, 13}},
        {{into, into, stop}, {12, 8, 4}},
    };
    for (const auto& c : cases) {
        load(kNestedCalls);
        std::size_t next = 0;
        std::vector<std::uint32_t> pausedRows;
        exec.setOnIdleCall([&](DebugExec& paused) {
            pausedRows.push_back(paused.currentRow());
            (paused.*(next < c.actions.size() ? c.actions[next++] : &DebugExec::resume))();
        });
        exec.pauseExecution();
        EXPECT_TRUE(exec.runMain());
        EXPECT_EQ(pausedRows, c.pausedRows);
    }
}

}  // namespace
}  // namespace tarn::script::runtime
