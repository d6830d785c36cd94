#include "cli/script_commands.h"

#include <cstdio>
#include <optional>

#include "cli/console_routines.h"
#include "cli/file_bytes.h"
#include "script/compiler/pascal_compiler.h"
#include "script/error_code.h"
#include "script/runtime/container_loader.h"
#include "script/runtime/disassembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/proc_rec.h"

namespace tarn::cli {

namespace {

using script::compiler::PascalCompiler;
using script::runtime::Exec;

bool isContainer(const std::string& bytes) {
    using script::runtime::ContainerLoader;
    return bytes.compare(
               0, sizeof ContainerLoader::kMagic,
               std::string_view(ContainerLoader::kMagic, sizeof ContainerLoader::kMagic)) == 0;
}

void printMessages(const PascalCompiler& compiler) {
    for (std::size_t i = 0; i < compiler.messageCount(); ++i)
        std::fprintf(stderr, "%s\n", compiler.message(i).fullText().c_str());
}

// The container a file holds, or the one its script compiles to; nothing after reporting why.
// `showHints` prints hints and warnings also when the compile succeeds.
std::optional<std::string> loadOrCompile(const std::string& path, bool showHints) {
    std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes || isContainer(*bytes)) return bytes;
    PascalCompiler compiler;
    compiler.setOnUses([](PascalCompiler& compiler, const std::string& unit) {
        if (unit != "SYSTEM") return false;
        ConsoleRoutines::declare(compiler);
        return true;
    });
    std::string container;
    const bool compiled = compiler.compileScript(std::move(*bytes)) && compiler.output(container);
    if (!compiled || showHints) printMessages(compiler);
    if (!compiled) return std::nullopt;
    return container;
}

std::string procedureName(const Exec& exec, std::uint32_t index) {
    if (index >= exec.procCount()) return "?";
    const auto* script = dynamic_cast<const script::runtime::InternalProcRec*>(exec.proc(index));
    if (script) return script->exportName;
    return static_cast<const script::runtime::ExternalProcRec*>(exec.proc(index))->name;
}

void reportRunError(const Exec& exec) {
    std::fprintf(stderr, "Runtime error in %s at code position %u: %s\n",
                 procedureName(exec, exec.exceptionProcIndex()).c_str(), exec.exceptionPosition(),
                 script::errorText(exec.exceptionCode(), exec.exceptionParam()).c_str());
}

}  // namespace

int runScript(const std::string& path, const std::vector<std::string>& arguments) {
    const std::optional<std::string> container = loadOrCompile(path, false);
    if (!container) return kCompileFailed;
    std::vector<std::string> scriptArguments{path};
    scriptArguments.insert(scriptArguments.end(), arguments.begin(), arguments.end());
    ConsoleRoutines console(std::move(scriptArguments), stdin, stdout);
    Exec exec;
    console.bind(exec);
    if (!exec.loadProgram(*container)) {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot load \"%s\": %s\n", path.c_str(),
                     script::errorText(exec.exceptionCode(), exec.exceptionParam()).c_str());
        return kRunFailed;
    }
    const bool succeeded = exec.runMain();
    std::fflush(stdout);
    if (succeeded) return kSuccess;
    reportRunError(exec);
    return kRunFailed;
}

int compileScriptFile(const std::string& path, const std::string& outputPath) {
    const std::optional<std::string> container = loadOrCompile(path, true);
    if (!container) return kCompileFailed;
    return writeFileBytes(outputPath, *container) ? kSuccess : kCompileFailed;
}

int disassembleFile(const std::string& path) {
    const std::optional<std::string> container = loadOrCompile(path, false);
    if (!container) return kCompileFailed;
    std::string listing;
    if (!script::runtime::disassembleContainer(*container, listing)) {
        std::fprintf(stderr, "Cannot load \"%s\": %s\n", path.c_str(), listing.c_str());
        return kCompileFailed;
    }
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return kSuccess;
}

}  // namespace tarn::cli
