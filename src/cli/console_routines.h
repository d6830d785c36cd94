#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarn::script::runtime {
class Exec;
}
namespace tarn::script::compiler {
class PascalCompiler;
}

namespace tarn::cli {

// What a script run from the command line may use beyond the built-in routines: Write, WriteLn
// and Readln on the console, and ParamCount and ParamStr for the arguments after the script.
class ConsoleRoutines {
public:
    // `arguments[0]` is the script's file name, the rest are its arguments.
    ConsoleRoutines(std::vector<std::string> arguments, std::FILE* input, std::FILE* output)
        : arguments_(std::move(arguments)), input_(input), output_(output) {}

    static void declare(script::compiler::PascalCompiler& compiler);
    void bind(script::runtime::Exec& exec);

private:
    std::vector<std::string> arguments_;
    std::FILE* input_;
    std::FILE* output_;
};

}  // namespace tarn::cli
