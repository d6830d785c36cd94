// tarnwick-script: compiles, runs and lists scripts from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/script_commands.h"

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  tarnwick-script run FILE [ARGS...]       compile a script (or load a compiled .cps)\n"
    "                                           and run it; ARGS reach it through ParamStr\n"
    "  tarnwick-script compile FILE [-o OUTPUT] write the compiled container (default: FILE\n"
    "                                           with the extension .cps)\n"
    "  tarnwick-script disasm FILE              list the types, procedures and instructions\n"
    "                                           of a script or a compiled container\n"
    "  tarnwick-script --help                   show this text\n"
    "\n"
    "Scripts may use Write, WriteLn, Readln, ParamCount and ParamStr besides the built-in\n"
    "routines. Exit status: 0 success, 1 compile errors (written to standard error), 2 a\n"
    "run-time error, 64 wrong usage.\n";

int usageError(const char* problem) {
    std::fprintf(stderr, "tarnwick-script: %s\n\n%s", problem, kUsage);
    return tarn::cli::kUsageError;
}

std::string containerPathFor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".cps";
}

int compileCommand(const std::vector<std::string>& arguments) {
    std::string input;
    std::string output;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-o") {
            if (++i == arguments.size()) return usageError("-o needs a file name");
            output = arguments[i];
        } else if (input.empty()) {
            input = arguments[i];
        } else {
            return usageError("compile takes one script");
        }
    }
    if (input.empty()) return usageError("compile needs a script");
    return tarn::cli::compileScriptFile(input, output.empty() ? containerPathFor(input) : output);
}

}  // namespace

int main(int argc, char** argv) {
    // Output is written in large blocks; a script that prints much is not slowed by the console.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usageError("no command given");
    const std::string& command = arguments[0];
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return tarn::cli::kSuccess;
    }
    if (command == "run") {
        if (rest.empty()) return usageError("run needs a script");
        return tarn::cli::runScript(rest[0], {rest.begin() + 1, rest.end()});
    }
    if (command == "compile") return compileCommand(rest);
    if (command == "disasm") {
        if (rest.size() != 1) return usageError("disasm takes one file");
        return tarn::cli::disassembleFile(rest[0]);
    }
    return usageError(("unknown command \"" + command + "\"").c_str());
}
