/*
 * Implements the run, compile and disassemble commands, each returning an ExitStatus. All three go
 * through loadOrCompile. It takes a file as it is when it starts with the container magic, and
 * otherwise compiles it as script source, printing compile messages to stderr. runScript loads the
 * container into a CustomDebugExec bound to console routines, attaches the debug information and
 * runs the main program. The other two commands write the container or its listing.
 */
#include "cli/script_commands.h"

#include <cstdio>
#include <optional>

#include "cli/console_routines.h"
#include "cli/file_bytes.h"
#include "cli/runtime_error_report.h"
#include "script/error_code.h"
#include "script/runtime/container_loader.h"
#include "script/runtime/debug_exec.h"
#include "script/runtime/disassembler.h"

namespace tarn::cli {

namespace {

bool isContainer(const std::string& bytes) {
    using script::runtime::ContainerLoader;
    // Only the first sizeof kMagic bytes are compared; a file shorter than the magic never
    // matches, since compare stops at its end and the lengths then differ.
    return bytes.compare(
               0, sizeof ContainerLoader::kMagic,
               std::string_view(ContainerLoader::kMagic, sizeof ContainerLoader::kMagic)) == 0;
}

// The container a file holds, or the one its script compiles to, with the script's debug
// information; nothing after reporting why. `showHints` prints hints and warnings also when the
// compile succeeds.
std::optional<CompiledScript> loadOrCompile(const std::string& path, const SourceOptions& options,
                                            bool showHints) {
    std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    // A loaded container comes with empty debug information and no messages.
    if (isContainer(*bytes)) return CompiledScript{std::move(bytes), {}, {}};
    CompiledScript compiled = compileSource(path, std::move(*bytes), options);
    if (!compiled.container || showHints)
        for (const std::string& message : compiled.messages)
            std::fprintf(stderr, "%s\n", message.c_str());
    if (!compiled.container) return std::nullopt;
    return compiled;
}

}  // namespace

int runScript(const std::string& path, const std::vector<std::string>& arguments,
              const SourceOptions& options) {
    const std::optional<CompiledScript> script = loadOrCompile(path, options, false);
    if (!script) return kCompileFailed;
    // The script sees its own path as its first argument, followed by the command-line arguments.
    std::vector<std::string> scriptArguments{path};
    scriptArguments.insert(scriptArguments.end(), arguments.begin(), arguments.end());
    ConsoleRoutines console(std::move(scriptArguments), stdin, stdout);
    // Holds the debug information for placing run-time errors; it tracks no lines while
    // running, so scripts run as fast as without it.
    script::runtime::CustomDebugExec exec;
    console.bind(exec);
    if (!exec.loadProgram(*script->container)) {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot load \"%s\": %s\n", path.c_str(),
                     script::errorText(exec.exceptionCode(), exec.exceptionParam()).c_str());
        return kRunFailed;
    }
    exec.loadDebugInfo(script->debugInfo);
    const bool succeeded = exec.runMain();
    // Script output is flushed before anything goes to stderr, so the two streams appear in order.
    std::fflush(stdout);
    if (succeeded) return kSuccess;
    std::fprintf(stderr, "%s\n", runtimeErrorText(exec).c_str());
    return kRunFailed;
}

int compileScriptFile(const std::string& path, const std::string& outputPath,
                      const SourceOptions& options) {
    const std::optional<CompiledScript> script = loadOrCompile(path, options, true);
    if (!script) return kCompileFailed;
    // A failed write gets kCompileFailed, the same status as a failed compile.
    return writeFileBytes(outputPath, *script->container) ? kSuccess : kCompileFailed;
}

int disassembleFile(const std::string& path, const SourceOptions& options) {
    const std::optional<CompiledScript> script = loadOrCompile(path, options, false);
    if (!script) return kCompileFailed;
    std::string listing;
    // On failure disassembleContainer leaves the reason in listing, which is printed in place of a
    // listing.
    if (!script::runtime::disassembleContainer(*script->container, listing)) {
        std::fprintf(stderr, "Cannot load \"%s\": %s\n", path.c_str(), listing.c_str());
        return kCompileFailed;
    }
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return kSuccess;
}

}  // namespace tarn::cli
