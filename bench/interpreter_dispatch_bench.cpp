// Instruction dispatch of the interpreter on hand-assembled loops:
// `tarnwick-bench-interpreter [--benchmark_filter=...]`.
#include <benchmark/benchmark.h>

#include "assembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_compare.h"

namespace {

using namespace tarn::script;
using namespace tarn::script::runtime;
using namespace tarn::script::runtime::test;

// Turns of each loop per run of the main procedure; runProgram multiplies by it when it turns
// timed iterations into an instruction count.
constexpr std::int32_t kIterations = 1'000'000;

// sum := 0; i := 0; while i < N do begin sum := sum + i; inc(i) end — five instructions a turn.
std::string integerLoop() {
    // Types are registered before the globals so that each global can be declared with its type's
    // index; `more` is a u8 that holds the result of each comparison for the conditional jump to
    // read.
    Program program;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t sum = program.global(s32);
    const std::uint32_t i = program.global(s32);
    const std::uint32_t more = program.global(u8);
    Code code;
    // The compare stores i < N in `more`, and opJumpIfFalse leaves the loop once that is false.
    // Compare, conditional jump, calc, inc and the back jump make the five instructions per turn
    // that BM_IntegerLoop passes.
    code.label("test")
        .compare(compareLess, global(more), global(i), constantS32(s32, kIterations))
        .jump(opJumpIfFalse, "done", {global(more)})
        .calc(calcAdd, global(sum), global(i))
        .op(opInc, {global(i)})
        .jump(opJump, "test")
        .label("done")
        .op(opReturn);
    // build() gives the program image as a string, which runProgram hands to Exec::loadProgram.
    program.setMain(program.proc(code, "!MAIN"));
    return program.build();
}

// N calls of a procedure that adds its by-value argument to a global.
std::string callLoop() {
    Program program;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t total = program.global(s32);
    const std::uint32_t i = program.global(s32);
    const std::uint32_t more = program.global(u8);
    Code add;
    // The procedure reads its argument through local(-1), the value the caller's opPush puts on
    // the stack, and adds it to `total`.
    add.calc(calcAdd, global(total), local(-1)).op(opReturn);
    const std::uint32_t addProc = program.proc(add);
    Code code;
    // Nine instructions are counted per turn: compare, conditional jump, push, call, pop, inc and
    // the back jump here, plus calc and return in the called procedure. This matches the 9 that
    // BM_CallLoop passes.
    code.label("test")
        .compare(compareLess, global(more), global(i), constantS32(s32, kIterations))
        .jump(opJumpIfFalse, "done", {global(more)})
        .op(opPush, {global(i)})
        .call(addProc)
        .op(opPop)
        .op(opInc, {global(i)})
        .jump(opJump, "test")
        .label("done")
        .op(opReturn);
    program.setMain(program.proc(code, "!MAIN"));
    return program.build();
}

// Loads the image once, outside the timed loop, then reruns main in each timed iteration. A failed
// load skips the benchmark before any timing is done.
void runProgram(benchmark::State& state, const std::string& image, int instructionsPerTurn) {
    Exec exec;
    if (!exec.loadProgram(image)) {
        state.SkipWithError("the program does not load");
        return;
    }
    for (auto _ : state) {
        // Returns the globals to their starting values before each run; otherwise i would still be
        // N, and every run after the first would leave the loop at once.
        exec.resetGlobals();
        if (!exec.runMain()) state.SkipWithError("the program failed");
    }
    // Each iteration counts kIterations turns times the instructions per turn, reported as a rate
    // over the measured time. For example, 10 iterations of the integer loop count 10 × 1,000,000
    // × 5 = 50,000,000 instructions.
    state.counters["instructions/s"] =
        benchmark::Counter(double(state.iterations()) * kIterations * instructionsPerTurn,
                           benchmark::Counter::kIsRate);
}

void BM_IntegerLoop(benchmark::State& state) {
    runProgram(state, integerLoop(), 5);
}
// The unit is milliseconds because a single run of a million turns takes far longer than the
// default unit shows well.
BENCHMARK(BM_IntegerLoop)->Unit(benchmark::kMillisecond);

void BM_CallLoop(benchmark::State& state) {
    runProgram(state, callLoop(), 9);
}
BENCHMARK(BM_CallLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
