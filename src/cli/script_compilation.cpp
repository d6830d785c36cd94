/*
 * Turns script source into a CompiledScript in two stages. A PreProcessor expands directives and
 * include files with the given defines and folders, then a PascalCompiler compiles the expanded
 * text. The preprocessor stays in use through compilation, because it maps the compiler's line
 * records and messages back to the original files.
 */
#include "cli/script_compilation.h"

#include "cli/console_routines.h"
#include "cli/include_files.h"
#include "script/compiler/pascal_compiler.h"
#include "script/compiler/preprocessor.h"

namespace tarn::cli {

using script::compiler::PascalCompiler;
using script::compiler::PreProcessor;

CompiledScript compileSource(const std::string& fileName, std::string text,
                             const SourceOptions& options) {
    CompiledScript result;
    PreProcessor preprocessor;
    preprocessor.setMainFileName(fileName);
    preprocessor.setMainFileText(std::move(text));
    preprocessor.setDefinedSymbols(options.defines);
    loadIncludeFilesFrom(preprocessor, options.includeFolders);
    std::string expanded;
    try {
        expanded = preprocessor.expandSource(fileName);
    } catch (const script::compiler::PreProcessorException& error) {
        result.messages.push_back("[Error] " + error.fileName() + ": " + error.what());
        return result;
    }

    PascalCompiler compiler;
    compiler.setOnUses([](PascalCompiler& compiling, const std::string& unit) {
        // Only the SYSTEM unit is accepted, and it declares the console routines; uses of any
        // other unit return false.
        if (unit != "SYSTEM") return false;
        ConsoleRoutines::declare(compiling);
        return true;
    });
    // Line records name the file, row and column the statement was written at, so that run-time
    // errors can be reported there.
    compiler.setOnAdjustLineRecord([&preprocessor](std::int64_t& offset, std::size_t& row,
                                                   std::size_t& column, std::string& unit) {
        // Negative offsets, and offsets the preprocessor cannot place, keep the compiler's own
        // values.
        if (offset < 0) return;
        const auto found = preprocessor.lookupPosition(static_cast<std::size_t>(offset));
        if (!found) return;
        offset = static_cast<std::int64_t>(found->position);
        row = found->row;
        column = found->column;
        unit = found->fileName;
    });
    std::string container;
    // Debug information is taken only when both compiling and output succeed, but messages are
    // collected either way.
    if (compiler.compileScript(std::move(expanded)) && compiler.output(container)) {
        result.container = std::move(container);
        compiler.debugOutput(result.debugInfo);
    }
    for (const auto& message : preprocessor.mappedMessages(compiler))
        result.messages.push_back(message.fullText());
    return result;
}

}  // namespace tarn::cli
