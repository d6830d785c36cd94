// tarnwick-script: compiles, runs and lists scripts from the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/script_commands.h"

namespace {

using tarn::cli::SourceOptions;

constexpr const char* kUsage =
    "Usage:\n"
    "  tarnwick-script run [OPTIONS] FILE [ARGS...]\n"
    "      compile a script (or load a compiled .cps) and run it; ARGS reach it through\n"
    "      ParamStr\n"
    "  tarnwick-script compile [OPTIONS] FILE [-o OUTPUT]\n"
    "      write the compiled container (default: FILE with the extension .cps)\n"
    "  tarnwick-script disasm [OPTIONS] FILE\n"
    "      list the types, procedures and instructions of a script or a compiled container\n"
    "  tarnwick-script --help\n"
    "      show this text\n"
    "\n"
    "Options, before FILE:\n"
    "  -D NAME   define the symbol NAME for {$IFDEF NAME} (WIN32, MSWINDOWS, CPU386 and VER22\n"
    "            are always defined)\n"
    "  -I DIR    look for include files in DIR when they are not beside the file that\n"
    "            includes them; repeat for more folders, searched in order\n"
    "\n"
    "Scripts may use Write, WriteLn, Readln, ParamCount and ParamStr besides the built-in\n"
    "routines. Compile messages and run-time errors name the file, row and column, also in\n"
    "include files. Exit status: 0 success, 1 compile errors (written to standard error), 2 a\n"
    "run-time error, 64 wrong usage.\n";

// Each usage problem prints its reason, a blank line and the full usage text to standard error,
// then returns kUsageError.
int usageError(const std::string& problem) {
    std::fprintf(stderr, "tarnwick-script: %s\n\n%s", problem.c_str(), kUsage);
    return tarn::cli::kUsageError;
}

// Only a dot after the last "/" counts as an extension. For example, "dir.v2/test" gives
// "dir.v2/test.cps" and "a/b.pas" gives "a/b.cps".
std::string containerPathFor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".cps";
}

// Takes a "-D NAME" or "-I DIR" at `at`, moving past it; false when there is none there.
// `problem` names an option that lacks its value.
bool takeSourceOption(const std::vector<std::string>& arguments, std::size_t& at,
                      SourceOptions& options, std::string& problem) {
    const std::string& option = arguments[at];
    if (option != "-D" && option != "-I") return false;
    // When the option is the last argument, it is still reported as taken, with `problem` set, so
    // the caller stops.
    if (at + 1 == arguments.size()) {
        problem = option == "-D" ? "-D needs a symbol name" : "-I needs a folder";
        return true;
    }
    (option == "-D" ? options.defines : options.includeFolders).push_back(arguments[at + 1]);
    at += 2;
    return true;
}

// The options before the file; `at` is left at the file.
bool takeSourceOptions(const std::vector<std::string>& arguments, std::size_t& at,
                       SourceOptions& options, std::string& problem) {
    // Stops at the first argument that is neither -D nor -I, or at the end. A problem makes it
    // return false.
    while (at < arguments.size() && takeSourceOption(arguments, at, options, problem))
        if (!problem.empty()) return false;
    return true;
}

int runCommand(const std::vector<std::string>& arguments) {
    SourceOptions options;
    std::string problem;
    std::size_t at = 0;
    if (!takeSourceOptions(arguments, at, options, problem)) return usageError(problem);
    // Everything after the script goes to it as arguments, options included. For example, "run -D
    // X s.pas -D Y" hands "-D" and "Y" to the script.
    if (at == arguments.size()) return usageError("run needs a script");
    return tarn::cli::runScript(arguments[at], {arguments.begin() + at + 1, arguments.end()},
                                options);
}

int compileCommand(const std::vector<std::string>& arguments) {
    SourceOptions options;
    std::string problem;
    std::string input;
    std::string output;
    // Unlike run and disasm, compile accepts its options anywhere, before or after the file and
    // -o.
    for (std::size_t at = 0; at < arguments.size();) {
        if (takeSourceOption(arguments, at, options, problem)) {
            if (!problem.empty()) return usageError(problem);
        } else if (arguments[at] == "-o") {
            if (++at == arguments.size()) return usageError("-o needs a file name");
            // A repeated -o replaces the earlier value.
            output = arguments[at++];
        } else if (input.empty()) {
            input = arguments[at++];
        } else {
            return usageError("compile takes one script");
        }
    }
    // Without -o, the container goes beside the input with its extension replaced by .cps.
    if (input.empty()) return usageError("compile needs a script");
    return tarn::cli::compileScriptFile(input, output.empty() ? containerPathFor(input) : output,
                                        options);
}

int disassembleCommand(const std::vector<std::string>& arguments) {
    SourceOptions options;
    std::string problem;
    std::size_t at = 0;
    if (!takeSourceOptions(arguments, at, options, problem)) return usageError(problem);
    // Exactly one argument must remain after the options. Both none and more than one are usage
    // errors.
    if (arguments.size() - at != 1) return usageError("disasm takes one file");
    return tarn::cli::disassembleFile(arguments[at], options);
}

}  // namespace

int main(int argc, char** argv) {
    // Output is written in large blocks; a script that prints much is not slowed by the console.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    // argv[0], the program's own name, is left out.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usageError("no command given");
    const std::string& command = arguments[0];
    // The command is split off so that each handler sees only its own arguments.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Help goes to standard output with a success status, unlike usage errors.
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return tarn::cli::kSuccess;
    }
    if (command == "run") return runCommand(rest);
    if (command == "compile") return compileCommand(rest);
    if (command == "disasm") return disassembleCommand(rest);
    return usageError("unknown command \"" + command + "\"");
}
