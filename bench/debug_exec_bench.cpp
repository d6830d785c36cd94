// The debugging interpreter against the plain one: on hand-assembled loops with a line record at
// the start of each statement, and on compiled scripts with the compiler's debug information:
// `tarnwick-bench-debug-exec [--benchmark_filter=...]`.
#include <benchmark/benchmark.h>

#include <memory>

#include "assembler.h"
#include "script/compiler/pascal_compiler.h"
#include "script/runtime/debug_exec.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_compare.h"

namespace {

using namespace tarn::script;
using namespace tarn::script::runtime;
using namespace tarn::script::runtime::test;

// Turns of each hand-assembled loop per run. runProgram multiplies it by the instructions per
// turn, so 5 instructions × 1,000,000 turns count 5,000,000 instructions a run. The compiled
// scripts pass no count and do not use it.
constexpr std::int32_t kIterations = 1'000'000;

// A container with the line records of its statements.
struct DebuggableProgram {
    std::string image;
    // Line records for DebugExec::loadDebugInfo; the plain interpreter never reads them.
    std::string debugInfo;
};

// Appends line records in the layout the compiler writes.
class LineRecords {
public:
    // Each record is a lead byte, the file name bytes, then five 32-bit values: proc, code
    // position, the row multiplied by 40, the row itself and a constant 3.
    void add(std::uint32_t proc, std::uint32_t codePosition, std::uint32_t row) {
        bytes_ += '\4';
        bytes_ += "bench.ps\1";
        // Each value goes out as four bytes, least significant first, so a code position of
        // 0x01020304 is written as 04 03 02 01.
        for (const std::uint32_t value : {proc, codePosition, row * 40, row, std::uint32_t(3)})
            for (int shift = 0; shift < 32; shift += 8)
                bytes_ += static_cast<char>((value >> shift) & 0xFF);
    }
    // Returns a copy, so records added later never change a program already built.
    std::string bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// while i < N do begin sum := sum + i; inc(i) end — five instructions and three statements a
// turn; with `everyInstruction`, a record before each instruction.
DebuggableProgram integerLoop(bool everyInstruction) {
    Program program;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t sum = program.global(s32);
    const std::uint32_t i = program.global(s32);
    const std::uint32_t more = program.global(u8);
    LineRecords lines;
    Code code;
    code.label("test");
    // Each record is taken just before its instruction is emitted, so it marks that instruction's
    // start. Without everyInstruction this loop gets four records: the compare, the add, the inc
    // and the return.
    lines.add(0, code.position(), 2);
    // more holds the comparison's result as a byte, and jumpIfFalse tests it; once i reaches
    // kIterations the loop leaves for done.
    code.compare(compareLess, global(more), global(i), constantS32(s32, kIterations));
    if (everyInstruction) lines.add(0, code.position(), 2);
    code.jump(opJumpIfFalse, "done", {global(more)});
    lines.add(0, code.position(), 3);
    code.calc(calcAdd, global(sum), global(i));
    lines.add(0, code.position(), 4);
    code.op(opInc, {global(i)});
    if (everyInstruction) lines.add(0, code.position(), 4);
    // The back jump and jumpIfFalse get records only with everyInstruction. These five
    // instructions a turn are the 5 that BM_IntegerLoop counts.
    code.jump(opJump, "test").label("done");
    lines.add(0, code.position(), 5);
    code.op(opReturn);
    program.setMain(program.proc(code, "!MAIN"));
    return {program.build(), lines.bytes()};
}

// N calls of a procedure that adds its by-value argument to a global.
DebuggableProgram callLoop() {
    Program program;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t total = program.global(s32);
    const std::uint32_t i = program.global(s32);
    const std::uint32_t more = program.global(u8);
    LineRecords lines;
    Code add;
    // add's records name procedure 0 and main's name procedure 1, the order in which the two are
    // passed to program.proc.
    lines.add(0, add.position(), 10);
    // local(-1) reads the value main pushed before the call, so each call grows total by the
    // current i.
    add.calc(calcAdd, global(total), local(-1));
    lines.add(0, add.position(), 11);
    add.op(opReturn);
    const std::uint32_t addProc = program.proc(add);
    Code code;
    code.label("test");
    lines.add(1, code.position(), 2);
    code.compare(compareLess, global(more), global(i), constantS32(s32, kIterations))
        .jump(opJumpIfFalse, "done", {global(more)});
    lines.add(1, code.position(), 3);
    // Push, call and pop, plus add's two instructions and the compare, jumpIfFalse, inc and back
    // jump, make the 9 instructions a turn that BM_CallLoop counts.
    code.op(opPush, {global(i)}).call(addProc).op(opPop);
    lines.add(1, code.position(), 4);
    code.op(opInc, {global(i)}).jump(opJump, "test").label("done");
    lines.add(1, code.position(), 5);
    code.op(opReturn);
    program.setMain(program.proc(code, "!MAIN"));
    return {program.build(), lines.bytes()};
}

// A script compiled with its debug information; its results stay in its globals.
DebuggableProgram compiled(const std::string& source) {
    compiler::PascalCompiler compiler;
    // SYSTEM is accepted without declaring any host routines, so these scripts can call none and
    // keep their results in globals instead.
    compiler.setOnUses(
        [](compiler::PascalCompiler&, const std::string& unit) { return unit == "SYSTEM"; });
    DebuggableProgram program;
    // On failure an empty image is returned, and runProgram's loadProgram call decides what
    // happens to it.
    if (!compiler.compileScript(source) || !compiler.output(program.image)) return {};
    // Its result is not checked, so the script runs whether or not debug output was produced.
    compiler.debugOutput(program.debugInfo);
    return program;
}

// Fib(24) makes 2 × Fib(25) − 1 = 150,049 calls, so this script weighs call and return most.
const char* const kFibonacci =
    "var R: Integer;\n"
    "function Fib(N: Integer): Integer;\n"
    "begin\n"
    "  if N < 2 then\n"
    "    Result := N\n"
    "  else\n"
    "    Result := Fib(N - 1) + Fib(N - 2);\n"
    "end;\n"
    "begin\n"
    "  R := Fib(24);\n"
    "end.";

// 1000 × 300 = 300,000 turns of the inner loop, each an xor, a mod and an add.
const char* const kNestedLoops =
    "var I, J, S: Integer;\n"
    "begin\n"
    "  S := 0;\n"
    "  for I := 1 to 1000 do\n"
    "    for J := 1 to 300 do\n"
    "      S := S + (I xor J) mod 7;\n"
    "end.";

// 100,000 appends that grow the string to 100,000 characters, so string handling outweighs the
// statements themselves.
const char* const kStringBuilding =
    "var S: string; I: Integer;\n"
    "begin\n"
    "  S := '';\n"
    "  for I := 1 to 100000 do\n"
    "    S := S + Chr(65 + I mod 26);\n"
    "end.";

enum class Interpreter { Plain, Debugging };

// Runs the program again and again; `instructionsPerTurn` (when known) counts its speed.
void runProgram(benchmark::State& state, const DebuggableProgram& program, Interpreter kind,
                int instructionsPerTurn = 0) {
    // DebugExec is held through an Exec pointer, so both kinds go through the same load and run
    // calls.
    std::unique_ptr<Exec> exec;
    if (kind == Interpreter::Plain) {
        exec = std::make_unique<Exec>();
    } else {
        exec = std::make_unique<DebugExec>();
    }
    if (!exec->loadProgram(program.image)) {
        state.SkipWithError("the program does not load");
        return;
    }
    // Only the debugging interpreter is given the line records; the plain one runs the same image
    // without them.
    if (auto* debugging = dynamic_cast<DebugExec*>(exec.get()))
        debugging->loadDebugInfo(program.debugInfo);
    for (auto _ : state) {
        // The loops count in globals. Without this reset, i would already equal kIterations, and
        // every run after the first would leave at once.
        exec->resetGlobals();
        if (!exec->runMain()) state.SkipWithError("the program failed");
    }
    // kIsRate divides the total by the measured time. Compiled scripts pass no count and report
    // time only.
    if (instructionsPerTurn > 0)
        state.counters["instructions/s"] =
            benchmark::Counter(double(state.iterations()) * kIterations * instructionsPerTurn,
                               benchmark::Counter::kIsRate);
}

void BM_IntegerLoop(benchmark::State& state, Interpreter kind) {
    runProgram(state, integerLoop(false), kind, 5);
}
BENCHMARK_CAPTURE(BM_IntegerLoop, Plain, Interpreter::Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IntegerLoop, Debugging, Interpreter::Debugging)->Unit(benchmark::kMillisecond);

// The plain interpreter never loads the records, so only the debugging one runs this variant. Set
// against BM_IntegerLoop/Debugging, it shows the cost of a record on every instruction.
void BM_IntegerLoopRecordPerInstruction(benchmark::State& state) {
    runProgram(state, integerLoop(true), Interpreter::Debugging, 5);
}
BENCHMARK(BM_IntegerLoopRecordPerInstruction)->Unit(benchmark::kMillisecond);

void BM_CallLoop(benchmark::State& state, Interpreter kind) {
    runProgram(state, callLoop(), kind, 9);
}
BENCHMARK_CAPTURE(BM_CallLoop, Plain, Interpreter::Plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CallLoop, Debugging, Interpreter::Debugging)->Unit(benchmark::kMillisecond);

void BM_Script(benchmark::State& state, const char* source, Interpreter kind) {
    // The script is compiled before runProgram's timed loop, so only running it is measured.
    runProgram(state, compiled(source), kind);
}
BENCHMARK_CAPTURE(BM_Script, FibonacciPlain, kFibonacci, Interpreter::Plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, FibonacciDebugging, kFibonacci, Interpreter::Debugging)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, NestedLoopsPlain, kNestedLoops, Interpreter::Plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, NestedLoopsDebugging, kNestedLoops, Interpreter::Debugging)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, StringBuildingPlain, kStringBuilding, Interpreter::Plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Script, StringBuildingDebugging, kStringBuilding, Interpreter::Debugging)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
