// Compiles arbitrary bytes as a script, with a host that declares a small library in the uses
// event, and checks that every compile ends with an answer that matches its messages: success
// without errors, or failure with exactly one error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "script/compiler/pascal_compiler.h"

namespace {

using tarn::script::compiler::EntityName;
using tarn::script::compiler::MessageType;
using tarn::script::compiler::ParametersDecl;
using tarn::script::compiler::PascalCompiler;
using tarn::script::compiler::PropertyAccess;
using tarn::script::compiler::RegProc;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "compiler invariant broken: %s\n", what);
    std::abort();
}

// The kinds of declaration a host makes, so that scripts meet classes, open arrays and units.
bool declareLibrary(PascalCompiler& compiler, const std::string& unit) {
    if (unit == "SYSTEM") {
        compiler.declareTypeFromText("TRect", "record Left, Top, Right, Bottom: Integer; end;");
        compiler.declareHostFunction("function Sum(a: array of Integer; b: const): Int64;");
        auto& object = compiler.declareClass(nullptr, "TObject");
        object.declareMethod("constructor Create");
        auto& list = compiler.declareClass(&object, "TStrings");
        list.declareProperty("Strings", "string Integer", PropertyAccess::ReadWrite);
        list.setDefaultProperty("Strings");
        compiler.declareBoundVariable("Lines", "TStrings");
        compiler.declareConstantByTypeName("Limit", "Cardinal").setIntegerValue(-1);
        return true;
    }
    // A unit of the uses clause: compiled from a text of its own.
    return unit == "SHAPES" && compiler.compileScript(
                                   "unit Shapes; interface type TShape = (Circle, Square); "
                                   "procedure Draw(s: TShape); implementation "
                                   "procedure Draw(s: TShape); begin end; end.");
}

// External declarations name a routine and its library around an "@"; others are refused.
std::unique_ptr<RegProc> declareExternal(PascalCompiler&, const ParametersDecl& parameters,
                                         const std::string& upperName, const std::string& text) {
    if (text.find('@') == std::string::npos) return nullptr;
    auto routine = std::make_unique<RegProc>();
    routine->name = EntityName(upperName);
    routine->exportName = false;
    routine->parameters = parameters;
    routine->importDeclaration = "dll:" + text;
    return routine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PascalCompiler compiler;
    compiler.setOnUses(declareLibrary);
    compiler.setOnExternalDeclaration(declareExternal);
    const bool succeeded =
        compiler.compileScript(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t errors = 0;
    for (std::size_t i = 0; i < compiler.messageCount(); ++i) {
        const auto& message = compiler.message(i);
        errors += message.type == MessageType::Error;
        check(!message.fullText().empty(), "a message without text");
    }
    check(succeeded == (errors == 0), "the answer does not match the messages");
    check(errors <= 1, "the compile went on after its first error");
    return 0;
}
