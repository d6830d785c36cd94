// Compiler throughput on script files held in memory, reported as source lines per second:
// `tarnwick-bench-compiler SCRIPT.ps... [--benchmark_filter=...]`. Large scripts come from
// bench/generate_large_script.py. Each run compiles the text with the routines of the
// command-line host declared and takes the container and the debug information, as the host does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "script/compiler/pascal_compiler.h"

namespace {

using tarn::script::compiler::PascalCompiler;

bool declareSystem(PascalCompiler& compiler, const std::string& unit) {
    if (unit != "SYSTEM") return false;
    for (const char* declaration : {
             "procedure Write(const S: string);",
             "procedure WriteLn(const S: string);",
             "function Readln(question: string): string;",
             "function ParamCount: Integer;",
             "function ParamStr(I: Integer): string;",
         })
        compiler.declareHostFunction(declaration);
    return true;
}

void compileText(benchmark::State& state, const std::string& text) {
    const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    for (auto _ : state) {
        PascalCompiler compiler;
        compiler.setOnUses(declareSystem);
        std::string container;
        std::string debugInfo;
        if (!compiler.compileScript(text) || !compiler.output(container) ||
            !compiler.debugOutput(debugInfo)) {
            state.SkipWithError("the script does not compile");
            break;
        }
        benchmark::DoNotOptimize(container.data());
        benchmark::DoNotOptimize(debugInfo.data());
    }
    state.counters["lines/s"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = lines;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SCRIPT.ps... [benchmark options]\n", argv[0]);
        return 64;
    }
    for (int index = 1; index < argc; ++index) {
        std::ifstream file(argv[index], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[index]);
            return 1;
        }
        std::ostringstream text;
        text << file.rdbuf();
        benchmark::RegisterBenchmark(argv[index], compileText, text.str())
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
