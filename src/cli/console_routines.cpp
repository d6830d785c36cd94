/*
 * Gives scripts the console routines over a pair of stdio streams, in two steps. declare() hands
 * the compiler their Pascal signatures. bind() attaches native functions under the same names in
 * upper case to a runtime Exec, where their lambdas use this object's streams and arguments. That
 * object must therefore outlive the execution.
 */
#include "cli/console_routines.h"

#include <cstdint>

#include "script/compiler/pascal_compiler.h"
#include "script/runtime/exec.h"
#include "script/runtime/runtime_class_importer.h"
#include "script/runtime/shared_string.h"

namespace tarn::cli {

using script::runtime::ScriptString;

namespace {

void writeText(std::FILE* output, const ScriptString& text) {
    std::fwrite(text.data(), 1, text.size(), output);
}

// One line of input without its line break; the end of the input reads as an empty line.
ScriptString readLine(std::FILE* input) {
    std::string line;
    for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input))
        line += static_cast<char>(c);
    // A trailing carriage return is dropped so that a CRLF line reads the same as an LF one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return ScriptString(line);
}

}  // namespace

void ConsoleRoutines::declare(script::compiler::PascalCompiler& compiler) {
    for (const char* declaration : {
             "procedure Write(const S: string);",
             "procedure WriteLn(const S: string);",
             "function Readln(question: string): string;",
             "function ParamCount: Integer;",
             "function ParamStr(I: Integer): string;",
         })
        compiler.declareHostFunction(declaration);
}

void ConsoleRoutines::bind(script::runtime::Exec& exec) {
    using script::runtime::addNativeFunction;
    addNativeFunction(exec, "WRITE",
                      [this](const ScriptString& text) { writeText(output_, text); });
    addNativeFunction(exec, "WRITELN", [this](const ScriptString& text) {
        writeText(output_, text);
        std::fputc('\n', output_);
    });
    addNativeFunction(exec, "READLN", [this](const ScriptString& question) {
        writeText(output_, question);
        // The prompt is flushed so it appears before the read waits, even when the output is fully
        // buffered.
        std::fflush(output_);
        return readLine(input_);
    });
    addNativeFunction(exec, "PARAMCOUNT",
                      [this]() { return static_cast<std::int32_t>(arguments_.size() - 1); });
    addNativeFunction(exec, "PARAMSTR", [this](std::int32_t index) {
        // ParamStr(0) gives the script's name. An index out of range yields an empty string rather
        // than an error.
        if (index < 0 || static_cast<std::size_t>(index) >= arguments_.size())
            return ScriptString();
        return ScriptString(arguments_[static_cast<std::size_t>(index)]);
    });
}

}  // namespace tarn::cli
