// The cost of running whole scripts under the debugging interpreter, as the script editor does,
// against the interpreter the command-line host uses:
//   tarnwick-bench-debug-overhead [--runs N] SCRIPT.ps...
// Each round runs every script once each way, output discarded; the fastest run of each is kept,
// since this machine's speed drifts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/console_routines.h"
#include "cli/script_compilation.h"
#include "script/runtime/debug_exec.h"

namespace {

using tarn::cli::CompiledScript;
using tarn::cli::ConsoleRoutines;
using tarn::script::runtime::CustomDebugExec;
using tarn::script::runtime::DebugExec;

struct Script {
    std::string name;
    CompiledScript compiled;
    double plainSeconds = std::numeric_limits<double>::infinity();
    double debugSeconds = std::numeric_limits<double>::infinity();
};

// Runs the script once and answers the seconds it took, or a negative number when it failed.
double runOnce(const Script& script, CustomDebugExec& exec, std::FILE* sink) {
    ConsoleRoutines console({script.name}, nullptr, sink);
    console.bind(exec);
    if (!exec.loadProgram(*script.compiled.container)) return -1;
    exec.loadDebugInfo(script.compiled.debugInfo);
    const auto start = std::chrono::steady_clock::now();
    const bool succeeded = exec.runMain();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return succeeded ? elapsed.count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<Script> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        std::ifstream file(argument, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        Script script{argument, tarn::cli::compileSource(argument, std::move(text), {})};
        if (!script.compiled.container) {
            std::fprintf(stderr, "%s does not compile\n", argument.c_str());
            return 1;
        }
        scripts.push_back(std::move(script));
    }
    if (scripts.empty()) {
        std::fprintf(stderr, "usage: tarnwick-bench-debug-overhead [--runs N] SCRIPT.ps...\n");
        return 64;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (int round = 0; round < runs; ++round) {
        for (Script& script : scripts) {
            CustomDebugExec plain;
            DebugExec debugging;
            const double plainSeconds = runOnce(script, plain, sink);
            const double debugSeconds = runOnce(script, debugging, sink);
            if (plainSeconds < 0 || debugSeconds < 0) {
                std::fprintf(stderr, "%s failed to run\n", script.name.c_str());
                return 1;
            }
            script.plainSeconds = std::min(script.plainSeconds, plainSeconds);
            script.debugSeconds = std::min(script.debugSeconds, debugSeconds);
        }
    }
    std::printf("%-40s %10s %10s %7s\n", "script", "plain s", "debug s", "ratio");
    double worst = 0;
    for (const Script& script : scripts) {
        const double ratio = script.debugSeconds / script.plainSeconds;
        worst = std::max(worst, ratio);
        std::printf("%-40s %10.3f %10.3f %7.2f\n", script.name.c_str(), script.plainSeconds,
                    script.debugSeconds, ratio);
    }
    std::printf("highest ratio: %.2f\n", worst);
    std::fclose(sink);
    return 0;
}
